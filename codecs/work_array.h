// Work arrays of the codec stages: heap blocks left uninitialised (stages
// write before they read), taken without throwing so that allocation
// failure becomes a false result of AllocWork.
#pragma once

#include <cstddef>
#include <memory>
#include <new>

namespace vorlane {

template <typename T>
using TWorkArray = std::unique_ptr<T[]>;

// count elements, or null when memory is short.
template <typename T>
TWorkArray<T> AllocateWorkArray(size_t count) noexcept {
    return TWorkArray<T>(new (std::nothrow) T[count]);
}

}  // namespace vorlane
