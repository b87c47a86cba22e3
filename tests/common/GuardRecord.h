#pragma once

// Between the guard's interposers and its event record: each replaced
// function reports its call here, with the address it returns to.

namespace TKA::test::guard
{

void noteAllocation (const char* function, const void* caller) noexcept;
void noteDeallocation (const void* p, const char* function, const void* caller) noexcept;
void noteLock (const char* function, const void* caller) noexcept;

} // namespace TKA::test::guard
