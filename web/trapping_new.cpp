// The wasm build's global operator new. Built without exceptions, libc++abi's returns null
// when linear memory runs out, and its callers (a std::u16string growing, a copy of a text)
// write through that null from address 0 over the stack and the engine's state. These trap
// instead: the call into the engine fails, and the page stops using it. The nothrow forms
// keep returning null, as their callers expect; libc++abi's operator delete frees all of
// them with free().
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

// malloc(0) may return null, while operator new returns a unique pointer.
void* Allocate(std::size_t size) {
  return std::malloc(size == 0 ? 1 : size);
}

// aligned_alloc takes a size that is a multiple of the alignment, a power of two.
void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  const auto align = static_cast<std::size_t>(alignment);
  const std::size_t rounded = (size == 0 ? align : size + align - 1) & ~(align - 1);
  return rounded < size ? nullptr : std::aligned_alloc(align, rounded);
}

void* TrapOnNull(void* memory) {
  if (memory == nullptr) {
    __builtin_trap();
  }
  return memory;
}

}  // namespace

void* operator new(std::size_t size) {
  return TrapOnNull(Allocate(size));
}

void* operator new[](std::size_t size) {
  return TrapOnNull(Allocate(size));
}

void* operator new(std::size_t size, std::align_val_t alignment) {
  return TrapOnNull(AllocateAligned(size, alignment));
}

void* operator new[](std::size_t size, std::align_val_t alignment) {
  return TrapOnNull(AllocateAligned(size, alignment));
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}

void* operator new(std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}

void* operator new[](std::size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return AllocateAligned(size, alignment);
}
