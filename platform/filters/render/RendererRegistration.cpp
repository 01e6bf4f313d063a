// Registration of the renderers in the filter registry, with the merits and input types
// the graph's automatic rendering searches, and of the audio post filter's class.
#include "Renderers.h"

#include "AudioPostFilter.h"
#include "AudioRenderer.h"
#include "VideoRenderer.h"

#include "com/FilterRegistry.h"

#include <mutex>

namespace {

template <class Make>
void Register(const CLSID &clsid, const char *name, DWORD merit, const GUID &major, Make make,
              std::vector<GUID> categories = {})
{
    com::TFilterRegistration registration;
    registration.Categories = std::move(categories);
    registration.Clsid = clsid;
    registration.FriendlyName = QString::fromUtf8(name);
    registration.Merit = merit;
    com::TRegFilterPin pin;
    pin.Name = "Input";
    pin.Rendered = true;
    pin.MediaTypes.push_back({major, GUID_NULL});
    registration.Pins.push_back(pin);
    com::RegisterFilter(registration, make);
}

template <TVideoRendererKind Kind>
com::TClassFactory VideoRendererFactory()
{
    return [](REFIID iid, void **object) {
        return MakeComObject<TVideoRenderer>(Kind)->QueryInterface(iid, object);
    };
}

const bool registeredAtLoad = (RegisterRenderers(), true);

} // namespace

void RegisterRenderers()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // Render picks the Video Renderer; programs ask for the mixing renderers by name.
        Register(CLSID_VideoMixingRenderer9, "Video Mixing Renderer 9", MERIT_DO_NOT_USE, MEDIATYPE_Video,
                 VideoRendererFactory<TVideoRendererKind::Mixing9>());
        Register(CLSID_VideoMixingRenderer, "Video Mixing Renderer", MERIT_DO_NOT_USE, MEDIATYPE_Video,
                 VideoRendererFactory<TVideoRendererKind::Mixing7>());
        Register(CLSID_VideoRenderer, "Video Renderer", MERIT_PREFERRED + 1, MEDIATYPE_Video,
                 VideoRendererFactory<TVideoRendererKind::VideoRenderer>());
        // Listed among the audio renderers too, where players offer the sound devices.
        Register(CLSID_AudioRender, "Default Sound Device", MERIT_PREFERRED, MEDIATYPE_Audio,
                 com::ClassFactoryOf<TAudioRenderer>(), {CLSID_LegacyAmFilterCategory, CLSID_AudioRendererCategory});
        // Programs insert the post filter by name; graph building never picks it.
        com::RegisterComClass(CLSID_AudioPostFilter, com::ClassFactoryOf<TAudioPostFilter>());
    });
}
