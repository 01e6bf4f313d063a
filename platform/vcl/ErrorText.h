// Message texts of HRESULTs for error boxes, in the manner of the system's own error
// texts: Win32 errors wrapped as HRESULTs (0x8007xxxx), the general COM results, storage,
// class creation, monikers and the filter graph. Codes without a text of their own get a
// general one; the code itself is left to the caller to append.
#pragma once

#include <QString>
#include <cstdint>

namespace vcl {

QString SysErrorMessage(std::int32_t code);

} // namespace vcl
