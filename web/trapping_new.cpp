// The wasm build's global operator new. Built without exceptions, libc++'s returns null
// when linear memory runs out, and its callers (a std::u16string growing, a copy of a text)
// write through that null from address 0 over the stack and the engine's state. These trap
// instead: the call into the engine fails, and the page stops using it.
#include <cstdlib>
#include <new>

namespace {

void* AllocateOrTrap(std::size_t size) {
  // malloc(0) may return null; operator new must return a unique pointer.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) {
    __builtin_trap();
  }
  return memory;
}

}  // namespace

void* operator new(std::size_t size) {
  return AllocateOrTrap(size);
}

void* operator new[](std::size_t size) {
  return AllocateOrTrap(size);
}

void operator delete(void* memory) noexcept {
  std::free(memory);
}

void operator delete[](void* memory) noexcept {
  std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}

void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
