#include "DvdFixtures.h"

#include <QDirIterator>
#include <unistd.h>

#include "com/ClassRegistry.h"
#include "dshow/Events.h"
#include "filters/StockFilters.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>

#include <thread>

namespace dvdfixtures {

QString Folder()
{
    static const QString folder = [] {
        const QString dir = QStringLiteral(PVR_DVD_FIXTURE_DIR);
        QDir().mkpath(dir);
        QLockFile lock(dir + "/.lock");
        lock.setStaleLockTime(0);
        if (!lock.lock())
            return QString();
        const QString done = dir + "/.done";
        if (!QFile::exists(done)) {
            QProcess script;
            script.start("/bin/sh", {QStringLiteral(PVR_DVD_FIXTURE_SCRIPT), dir + "/discs"});
            if (!script.waitForFinished(300000) || script.exitCode() != 0)
                return QString();
            QFile(done).open(QIODevice::WriteOnly);
        }
        return dir + "/discs";
    }();
    return folder;
}

QString Path(const char *name) { return Folder() + "/" + QString::fromUtf8(name); }

bool TDvdGraph::Create()
{
    if (FAILED(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Graph))) ||
        FAILED(CoCreateInstance(CLSID_DVDNavigator, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&Navigator))) ||
        FAILED(Graph->AddFilter(Navigator.Get(), u"Dvd Navigator")))
        return false;
    Control = Navigator.As<IDvdControl2>();
    Info = Navigator.As<IDvdInfo2>();
    Media = Graph.As<IMediaControl>();
    Events = Graph.As<IMediaEventEx>();
    return Control && Info && Media && Events;
}

bool TDvdGraph::RenderPins(bool nullRenderers)
{
    ComPtr<IEnumPins> pins;
    Navigator->EnumPins(&pins);
    ComPtr<IPin> pin;
    bool any = false;
    while (pins->Next(1, &pin, nullptr) == S_OK) {
        if (nullRenderers) {
            ComPtr<IBaseFilter> renderer;
            CoCreateInstance(CLSID_NullRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&renderer));
            Graph->AddFilter(renderer.Get(), u"Null Renderer");
            ComPtr<IEnumPins> inputs;
            renderer->EnumPins(&inputs);
            ComPtr<IPin> input;
            inputs->Next(1, &input, nullptr);
            any |= SUCCEEDED(Graph->ConnectDirect(pin.Get(), input.Get(), nullptr));
        } else {
            any |= SUCCEEDED(Graph->Render(pin.Get()));
        }
        pin = nullptr;
    }
    return any;
}

HRESULT TDvdGraph::Open(const QString &volume, bool nullRenderers)
{
    if (!Graph && !Create())
        return E_FAIL;
    const std::u16string path = volume.toStdU16String();
    HRESULT hr = Control->SetDVDDirectory(path.c_str());
    if (FAILED(hr))
        return hr;
    Control->SetOption(DVD_HMSF_TimeCodeEvents, TRUE);
    if (!RenderPins(nullRenderers))
        return E_FAIL;
    return Media->Run();
}

bool TDvdGraph::WaitFor(LONG code, std::function<bool(const TEvent &)> match, std::chrono::milliseconds timeout)
{
    for (const TEvent &e : Seen)
        if (e.Code == code && (!match || match(e)))
            return true;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        TEvent e{};
        if (Events->GetEvent(&e.Code, &e.Param1, &e.Param2, 50) != S_OK)
            continue;
        Events->FreeEventParams(e.Code, e.Param1, e.Param2);
        Seen.push_back(e);
        if (e.Code == code && (!match || match(e)))
            return true;
    }
    return false;
}

bool TDvdGraph::WaitForDomain(DVD_DOMAIN domain, std::chrono::milliseconds timeout)
{
    Seen.clear();
    return WaitUntil([&] { return Domain() == domain; }, timeout);
}

bool TDvdGraph::WaitUntil(std::function<bool()> ready, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!ready()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        TEvent e{};
        if (Events->GetEvent(&e.Code, &e.Param1, &e.Param2, 20) == S_OK) {
            Events->FreeEventParams(e.Code, e.Param1, e.Param2);
            Seen.push_back(e);
        }
    }
    return true;
}

bool TDvdGraph::SawEvent(LONG code, LONG_PTR param1) const
{
    for (const TEvent &e : Seen)
        if (e.Code == code && e.Param1 == param1)
            return true;
    return false;
}

DVD_DOMAIN TDvdGraph::Domain()
{
    DVD_DOMAIN domain = DVD_DOMAIN_Stop;
    Info->GetCurrentDomain(&domain);
    return domain;
}

DVD_PLAYBACK_LOCATION2 TDvdGraph::Location()
{
    DVD_PLAYBACK_LOCATION2 location{};
    Info->GetCurrentLocation(&location);
    return location;
}

double TDvdGraph::Seconds()
{
    const DVD_HMSF_TIMECODE t = Location().TimeCode;
    return t.bHours * 3600.0 + t.bMinutes * 60.0 + t.bSeconds + t.bFrames / 25.0;
}

TDvdGraph::~TDvdGraph()
{
    if (Media)
        Media->Stop();
}

std::vector<pid_t> NavigationProcesses()
{
    std::vector<pid_t> found;
    for (QDirIterator it(QStringLiteral("/proc")); it.hasNext();) {
        it.next();
        bool number = false;
        const pid_t pid = it.fileName().toInt(&number);
        if (!number)
            continue;
        const QByteArray stat = [&] {
            QFile f(it.filePath() + "/stat");
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // "pid (comm) state ppid ..."
        const qsizetype close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (stat.contains("(pvr-dvd-navigat") && fields.size() > 1 && fields[1].toInt() == getpid())
            found.push_back(pid);
    }
    return found;
}

HRESULT WaitCommand(const std::function<HRESULT(IDvdCmd **)> &command)
{
    ComPtr<IDvdCmd> cmd;
    const HRESULT hr = command(&cmd);
    if (FAILED(hr) || !cmd)
        return hr;
    return cmd->WaitForEnd();
}

} // namespace dvdfixtures
