#include "LoopbackHttpServer.h"

#include <QTcpSocket>
#include <QUrl>

LoopbackHttpServer::LoopbackHttpServer()
{
    FServer.listen(QHostAddress::LocalHost);
    QObject::connect(&FServer, &QTcpServer::newConnection, [this] { Accept(); });
}

LoopbackHttpServer::~LoopbackHttpServer()
{
    FServer.close();
    for (const QPointer<QTcpSocket> &socket : FSockets)
        delete socket.data();
}

void LoopbackHttpServer::AddPage(const QString &path, const QByteArray &html)
{
    FPages.insert(path, html);
}

void LoopbackHttpServer::AddSilentPath(const QString &path)
{
    FSilent.insert(path);
}

QString LoopbackHttpServer::Url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(FServer.serverPort()).arg(path);
}

QString LoopbackHttpServer::RefusingUrl()
{
    // A port that was just free: bound, then released, so nothing listens on it.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/").arg(port);
}

void LoopbackHttpServer::Accept()
{
    while (QTcpSocket *socket = FServer.nextPendingConnection()) {
        FSockets.append(socket);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { Answer(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackHttpServer::Answer(QTcpSocket *socket)
{
    QByteArray request = socket->property("request").toByteArray() + socket->readAll();
    socket->setProperty("request", request);
    if (!request.contains("\r\n\r\n"))
        return;
    const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
    const QString path = words.size() >= 2 ? QUrl(QString::fromLatin1(words.at(1))).path() : QString();
    FRequests.append(path);
    if (FSilent.contains(path))
        return;
    const auto page = FPages.constFind(path);
    const bool found = page != FPages.constEnd();
    const QByteArray body = found ? page.value() : QByteArray("<html><body>Not found</body></html>");
    socket->write(QByteArray(found ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                  "Content-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
