// A small HTTP server on the loopback interface for tests that load web pages. It runs on
// the thread that creates it (the GUI thread of a test), answering while the test's event
// loop runs. Each path gets a page; a path marked as silent is accepted and never
// answered, as a server that hangs; every other path gets 404.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTcpServer>

class QTcpSocket;

class LoopbackHttpServer {
public:
    LoopbackHttpServer();
    ~LoopbackHttpServer();
    LoopbackHttpServer(const LoopbackHttpServer &) = delete;
    LoopbackHttpServer &operator=(const LoopbackHttpServer &) = delete;

    void AddPage(const QString &path, const QByteArray &html);
    void AddSilentPath(const QString &path);
    // "http://127.0.0.1:port" followed by path.
    QString Url(const QString &path) const;
    // The paths requested so far, in order.
    QStringList Requests() const { return FRequests; }

    // An address on the loopback interface where nothing listens.
    static QString RefusingUrl();

private:
    void Accept();
    void Answer(QTcpSocket *socket);

    QTcpServer FServer;
    QHash<QString, QByteArray> FPages;
    QSet<QString> FSilent;
    QStringList FRequests;
    QList<QPointer<QTcpSocket>> FSockets;
};
