// The audio post-processing filter of the common player: switched on and off through
// AudioPostProcess, put between the audio renderer and what feeds it after rendering, and
// the gain that realises volumes above full level.
#include "VxCommonPlayer.h"

#include "dshow/GraphUtil.h"
#include "graph/GraphTypes.h"

void TVxCommonPlayer::SetPostFilterGain(int Gain)
{
    if (FAudioPostInterface) FAudioPostInterface->SetGain(Gain, Gain);
}

void TVxCommonPlayer::SetAudioPostProcess(bool Value)
{
    if (Value == FAudioPostProcess) return;
    FAudioPostProcess = Value;
    if (Designing() || !FGraph) return;
    if (Value) {
        CreateFilterByClsid(CLSID_AudioPostFilter, QStringLiteral("Audio Post Filter"), FAudioPostFilter);
        if (!FAudioPostFilter) return;
        FGraph->AddFilter(FAudioPostFilter.Get(), u"Audio Post Filter");
        if (SUCCEEDED(FAudioPostFilter.As(&FAudioPostInterface))) {
            FAudioPostInterface->SetBypass(FALSE);
            FAudioPostInterface->SetLevelReports(TRUE);
        }
    } else {
        RemoveAudioPostFilter();
    }
}

void TVxCommonPlayer::RemoveAudioPostFilter()
{
    if (FAudioPostInterface) FAudioPostInterface->SetNotifyWindow(nullptr);
    if (FAudioPostFilter && FGraph) FGraph->RemoveFilter(FAudioPostFilter.Get());
    FAudioPostInterface.Reset();
    FAudioPostFilter.Reset();
}

void TVxCommonPlayer::InsertAudioPostFilter()
{
    if (!FGraph || !FAudioRenderer || !FAudioPostFilter) return;
    const ComPtr<IPin> rendererIn = FindPin(FAudioRenderer.Get(), PINDIR_INPUT, GUID_NULL);
    const ComPtr<IPin> postOut = FindPin(FAudioPostFilter.Get(), PINDIR_OUTPUT, GUID_NULL);
    if (!rendererIn) return;
    const ComPtr<IPin> upstream = PeerOf(rendererIn.Get());
    if (!upstream || upstream.Get() == postOut.Get()) return;
    FGraph->Disconnect(rendererIn.Get());
    FGraph->Disconnect(upstream.Get());
    const ComPtr<IPin> postIn = FindPin(FAudioPostFilter.Get(), PINDIR_INPUT, GUID_NULL);
    const bool linked = postIn && postOut && SUCCEEDED(FGraph->Connect(upstream.Get(), postIn.Get())) &&
                        SUCCEEDED(FGraph->Connect(postOut.Get(), rendererIn.Get()));
    if (linked) return;
    // Put the sound back the way it went; a failure of that repair leaves it silent.
    if (postIn) FGraph->Disconnect(postIn.Get());
    FGraph->Connect(upstream.Get(), rendererIn.Get());
}
