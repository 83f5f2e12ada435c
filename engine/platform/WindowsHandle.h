#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace platform
{
struct HandleCloser
{
    void operator()(HANDLE handle) const { CloseHandle(handle); }
};

// A handle of the kernel's (a file, a process, a snapshot), closed when it
// goes out of scope.
using OwnedHandle = std::unique_ptr<std::remove_pointer_t<HANDLE>, HandleCloser>;
} // namespace platform
