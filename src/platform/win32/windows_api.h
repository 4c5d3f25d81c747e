#pragma once
// The Win32 API for the Windows host. <windows.h> renames ReplaceFile to ReplaceFileW, which
// would rename FileSystem::ReplaceFile wherever this header is seen: the macro goes again.

#include <windows.h>
// After <windows.h>, which it needs.
#include <shellapi.h>

#undef ReplaceFile
