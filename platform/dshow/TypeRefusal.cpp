#include "dshow/TypeRefusal.h"

namespace {

std::string GuidText(const GUID &guid)
{
    return GUIDToString(guid).toStdString();
}

const char *MajorTypeName(const GUID &major)
{
    if (major == MEDIATYPE_Video)
        return "video";
    if (major == MEDIATYPE_Audio)
        return "audio";
    if (major == MEDIATYPE_Stream)
        return "byte stream";
    if (major == MEDIATYPE_DVD_ENCRYPTED_PACK)
        return "DVD stream";
    return nullptr;
}

} // namespace

std::string MediaTypeText(const TMediaType &type)
{
    const char *major = MajorTypeName(type.majortype);
    return (major ? std::string(major) : GuidText(type.majortype)) + " " + GuidText(type.subtype) + " in " +
           GuidText(type.formattype);
}

HRESULT RefuseType(TTraceCategory category, const char *filter, const TMediaType &type, const char *reason)
{
    if (TraceOn(category))
        TraceLine(category, "%s refuses %s: %s", filter, MediaTypeText(type).c_str(), reason);
    return VFW_E_TYPE_NOT_ACCEPTED;
}
