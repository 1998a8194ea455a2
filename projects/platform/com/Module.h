// The lock count of one module (a component .so, a program, libbncom itself): objects alive plus
// LockServer(TRUE) calls. A component's DllCanUnloadNow answers from it.
//
// The counter must belong to the module that compiles this header, not to the process: it is an
// inline variable of a hidden class, so every .so and every program gets its own copy, whatever
// visibility the module is built with.
#pragma once
#include "platform/com/Types.h"

#include <atomic>

namespace bn::com
{

class __attribute__((visibility("hidden"))) Module
{
  public:
    static LONG lock() { return ++count_; }
    static LONG unlock() { return --count_; }
    static LONG lockCount() { return count_.load(); }
    // What an in-process server's DllCanUnloadNow returns: S_OK once nothing holds the module.
    static HRESULT canUnloadNow() { return count_.load() == 0 ? S_OK : S_FALSE; }

  private:
    static inline std::atomic<LONG> count_{0};
};

} // namespace bn::com
