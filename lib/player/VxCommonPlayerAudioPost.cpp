// The audio post-processing filter of the common player: switched on and off through
// AudioPostProcess, put between the audio renderer and what feeds it after rendering.
#include "VxCommonPlayer.h"

#include "graph/GraphTypes.h"

namespace {
PVR_DEFINE_GUID(kAudioPostFilterClass, "{C79B5024-9862-4172-AB47-3DFF1CB18813}");
} // namespace

// The gain goes to the filter through its control interface, which the player does not
// take yet; until it does, volumes above full level only store FVolume.
void TVxCommonPlayer::SetPostFilterGain(int Gain)
{
    (void)Gain;
}

void TVxCommonPlayer::SetAudioPostProcess(bool Value)
{
    if (Value == FAudioPostProcess) return;
    FAudioPostProcess = Value;
    if (Designing() || !FGraph) return;
    if (Value) {
        CreateFilterByClsid(kAudioPostFilterClass, QStringLiteral("Audio Post Filter"), FAudioPostFilter);
        if (FAudioPostFilter) FGraph->AddFilter(FAudioPostFilter.Get(), u"Audio Post Filter");
    } else if (FAudioPostFilter) {
        FGraph->RemoveFilter(FAudioPostFilter.Get());
        FAudioPostFilter.Reset();
    }
}

void TVxCommonPlayer::InsertAudioPostFilter()
{
    if (!FGraph || !FAudioRenderer || !FAudioPostFilter) return;
    const ComPtr<IPin> rendererIn = FindPin(FAudioRenderer.Get(), PINDIR_INPUT, NIL_GUID);
    const ComPtr<IPin> postOut = FindPin(FAudioPostFilter.Get(), PINDIR_OUTPUT, NIL_GUID);
    if (!rendererIn) return;
    ComPtr<IPin> upstream;
    if (FAILED(rendererIn->ConnectedTo(&upstream)) || !upstream || upstream.Get() == postOut.Get()) return;
    FGraph->Disconnect(rendererIn.Get());
    FGraph->Disconnect(upstream.Get());
    const ComPtr<IPin> postIn = FindPin(FAudioPostFilter.Get(), PINDIR_INPUT, NIL_GUID);
    const bool linked = postIn && postOut && SUCCEEDED(FGraph->Connect(upstream.Get(), postIn.Get())) &&
                        SUCCEEDED(FGraph->Connect(postOut.Get(), rendererIn.Get()));
    if (linked) return;
    // Put the sound back the way it went; a failure here leaves it silent, as before.
    if (postIn) FGraph->Disconnect(postIn.Get());
    FGraph->Connect(upstream.Get(), rendererIn.Get());
}
