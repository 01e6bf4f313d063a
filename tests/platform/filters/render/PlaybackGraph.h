// What the renderer tests share: a window that can own a video window, an event pump
// (presentation reaches the GUI thread through queued calls), and a playback graph built
// the way players build theirs: the renderer added first, then the file rendered.
#pragma once

#include "dshow/Interfaces.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class TOwnerWidget final : public QWidget, public IWindowTarget {
public:
    TOwnerWidget() { resize(640, 480); }
    void PostNotification(LONG, LONG_PTR) override {}
    QWidget *Widget() override { return this; }
};

// Runs the GUI thread's events for `milliseconds`.
void PumpFor(int milliseconds);
// Runs events until `done` holds or `milliseconds` pass; returns `done()`.
bool PumpUntil(const std::function<bool()> &done, int milliseconds);

struct TPlaybackGraph {
    ComPtr<IGraphBuilder> Graph;
    ComPtr<IBaseFilter> Renderer;
    ComPtr<IMediaControl> Control;

    // Adds the renderer of class `renderer` and renders `file` through it (sound too when
    // an audio renderer is registered); the HRESULT of RenderFile.
    HRESULT Build(REFCLSID renderer, const QString &file);
    // Pauses and waits until the first picture reached the window; false on time-out.
    bool Cue(TOwnerWidget &owner);
};

// What the owner window shows (its child video window included).
QImage Grab(QWidget &owner);
