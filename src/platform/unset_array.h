#pragma once
#include <cstddef>
#include <memory>

namespace tavlo {

// An array whose elements are left unset, for a buffer that is written
// whole before any of it is read, where zeroing it first would only cost
// time.
template <typename T>
std::unique_ptr<T[]> MakeUnsetArray(std::size_t count) {
#if defined(__cpp_lib_smart_ptr_for_overwrite)
    return std::make_unique_for_overwrite<T[]>(count);
#else
    // The same, for a standard library without it (the browser build's).
    return std::unique_ptr<T[]>(new T[count]);
#endif
}

}  // namespace tavlo
