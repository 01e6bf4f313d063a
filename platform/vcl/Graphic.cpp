#include "Graphic.h"

namespace vcl {

void TGraphic::SaveToFile(const QString &fileName) const
{
    TMemoryStream stream;
    SaveToStream(stream);
    stream.SaveToFile(fileName);
}

void TGraphic::LoadFromFile(const QString &fileName)
{
    TMemoryStream stream;
    stream.LoadFromFile(fileName);
    LoadFromStream(stream);
}

} // namespace vcl
