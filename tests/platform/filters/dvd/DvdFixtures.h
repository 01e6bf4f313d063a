// The test DVD volumes, made by make_dvd_fixtures.sh once per build tree (test processes
// that ask at once wait for each other), and a graph around the DVD Navigator as the DVD
// player builds it, with helpers to wait for its events.
#pragma once

#include <sys/types.h>
#include <vector>

#include "dshow/DvdInterfaces.h"

#include <QString>

#include <chrono>
#include <functional>
#include <vector>

namespace dvdfixtures {

// The folder holding DVD/, dvd.iso, UOP/, NTSC/, NOMENU/; empty when the script failed.
QString Folder();
QString Path(const char *name);

struct TEvent {
    LONG Code;
    LONG_PTR Param1, Param2;
};

struct TDvdGraph {
    ComPtr<IGraphBuilder> Graph;
    ComPtr<IBaseFilter> Navigator;
    ComPtr<IDvdControl2> Control;
    ComPtr<IDvdInfo2> Info;
    ComPtr<IMediaControl> Media;
    ComPtr<IMediaEventEx> Events;
    std::vector<TEvent> Seen; // every event taken so far, in order

    // Graph and navigator; no volume yet.
    bool Create();
    // Renders every navigator pin with the graph's Render (the registered DVD decoders
    // and renderers), or, with `nullRenderers`, connects each pin to a Null Renderer.
    bool RenderPins(bool nullRenderers);
    // Opens `volume`, connects the pins and runs the graph.
    HRESULT Open(const QString &volume, bool nullRenderers = true);
    // Takes events until one matches (true) or the time is up (false).
    bool WaitFor(LONG code, std::function<bool(const TEvent &)> match = nullptr,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool WaitForDomain(DVD_DOMAIN domain, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Polls until `ready` holds or the time is up, taking events meanwhile.
    bool WaitUntil(std::function<bool()> ready, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    bool SawEvent(LONG code, LONG_PTR param1) const;
    DVD_DOMAIN Domain();
    DVD_PLAYBACK_LOCATION2 Location();
    // Seconds into the title of the current location.
    double Seconds();
    ~TDvdGraph();
};

// The DVD navigation processes this test process started (a navigator's, one per open volume).
std::vector<pid_t> NavigationProcesses();

// Runs a command with a command object and waits for its end; the first failure.
HRESULT WaitCommand(const std::function<HRESULT(IDvdCmd **)> &command);

} // namespace dvdfixtures
