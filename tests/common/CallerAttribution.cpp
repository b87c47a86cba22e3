// Caller attribution: which module and which function made a counted call,
// read from the recorded return addresses.

#include "common/AllocationGuard.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <limits.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>

namespace TKA::test
{

std::string moduleOf (const void* address)
{
    Dl_info info {};

    // A return address may sit just past the end of its function.
    if (address == nullptr || dladdr (static_cast<const char*> (address) - 1, &info) == 0)
        return {};

    const char* name = info.dli_fname;
    if (name == nullptr || *name == 0)
        name = "/proc/self/exe";

    char resolved[PATH_MAX];
    return realpath (name, resolved) != nullptr ? std::string (resolved) : std::string (name);
}

namespace
{
bool isRuntime (const std::string& module)
{
    static const char* const runtimes[] = { "libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux",
                                            "libpthread.so", "libasan.so", "libubsan.so", "libtsan.so" };
    const auto slash = module.rfind ('/');
    const auto base = module.substr (slash == std::string::npos ? 0 : slash + 1);

    for (const auto* r : runtimes)
        if (base.rfind (r, 0) == 0)
            return true;

    return false;
}

// "name+0x12" where the symbol is exported, else the module offset for addr2line.
std::string symbolOf (const void* address)
{
    Dl_info info {};
    if (dladdr (static_cast<const char*> (address) - 1, &info) == 0)
        return {};

    const bool named = info.dli_sname != nullptr;
    const auto base = reinterpret_cast<std::uintptr_t> (named ? info.dli_saddr : info.dli_fbase);
    std::ostringstream out;
    out << (named ? info.dli_sname : "") << "+0x" << std::hex << (reinterpret_cast<std::uintptr_t> (address) - base);
    return out.str();
}

// A module's full symbol table: the plug-in exports almost nothing, so
// dladdr cannot name its functions, but the file still holds their names.
class SymbolTable
{
public:
    explicit SymbolTable (const std::string& path)
    {
        std::ifstream in (path, std::ios::binary | std::ios::ate);
        std::vector<char> file (in ? (std::size_t) in.tellg() : 0);
        in.seekg (0);
        in.read (file.data(), (std::streamsize) file.size());

        if (file.size() < sizeof (Elf64_Ehdr) || std::memcmp (file.data(), ELFMAG, SELFMAG) != 0
            || file[EI_CLASS] != ELFCLASS64)
            return;

        const auto* header = reinterpret_cast<const Elf64_Ehdr*> (file.data());
        absolute = header->e_type == ET_EXEC;

        if (header->e_shoff + (std::size_t) header->e_shnum * sizeof (Elf64_Shdr) > file.size())
            return;

        const auto* sections = reinterpret_cast<const Elf64_Shdr*> (file.data() + header->e_shoff);

        for (int wanted : { SHT_SYMTAB, SHT_DYNSYM })
        {
            for (int i = 0; i < header->e_shnum; ++i)
            {
                const auto& section = sections[i];
                if ((int) section.sh_type != wanted || section.sh_link >= header->e_shnum)
                    continue;

                const auto& strings = sections[section.sh_link];
                if (section.sh_offset + section.sh_size > file.size() || strings.sh_offset + strings.sh_size > file.size())
                    continue;

                const auto* symbols = reinterpret_cast<const Elf64_Sym*> (file.data() + section.sh_offset);
                const auto count = section.sh_size / sizeof (Elf64_Sym);

                for (std::size_t k = 0; k < count; ++k)
                {
                    const auto& sym = symbols[k];
                    if (ELF64_ST_TYPE (sym.st_info) == STT_FUNC && sym.st_value != 0 && sym.st_name < strings.sh_size)
                        functions.push_back ({ sym.st_value, sym.st_size, file.data() + strings.sh_offset + sym.st_name });
                }
            }

            if (! functions.empty())
                break;
        }

        std::sort (functions.begin(), functions.end(), [] (const auto& a, const auto& b) { return a.start < b.start; });
    }

    // The demangled name of the function holding the address (empty if none).
    std::string nameAt (std::uintptr_t address, std::uintptr_t base) const
    {
        const auto at = absolute ? address : address - base;
        auto it = std::upper_bound (functions.begin(), functions.end(), at,
                                    [] (std::uintptr_t a, const Function& f) { return a < f.start; });
        if (it == functions.begin())
            return {};
        --it;
        if (at >= it->start + std::max<std::uint64_t> (it->size, 1))
            return {};

        int status = 0;
        std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (it->name.c_str(), nullptr, nullptr, &status),
                                                           std::free);
        return status == 0 && demangled != nullptr ? std::string (demangled.get()) : it->name;
    }

private:
    struct Function
    {
        std::uint64_t start, size;
        std::string name;
    };

    std::vector<Function> functions;
    bool absolute = false;
};

std::string functionAt (const void* address)
{
    Dl_info info {};
    const auto* before = static_cast<const char*> (address) - 1;
    if (address == nullptr || dladdr (before, &info) == 0)
        return {};

    static std::mutex mutex;
    static std::map<std::string, std::unique_ptr<SymbolTable>> tables;

    const auto module = TKA::test::moduleOf (address);
    const std::lock_guard<std::mutex> lock (mutex);
    auto& table = tables[module];
    if (table == nullptr)
        table = std::make_unique<SymbolTable> (module);

    return table->nameAt (reinterpret_cast<std::uintptr_t> (before), reinterpret_cast<std::uintptr_t> (info.dli_fbase));
}

bool startsWith (const std::string& s, const char* prefix) { return s.rfind (prefix, 0) == 0; }

// Standard library templates compiled into a module, and the framework's
// lock primitives: whoever called them took the lock.
bool isPrimitive (const std::string& function)
{
    static const char* const primitives[] = { "std::", "__gnu_cxx::", "juce::CriticalSection::", "juce::ReadWriteLock::",
                                              "juce::WaitableEvent::", "juce::GenericScopedLock", "juce::GenericScopedTryLock",
                                              "juce::SpinLock::", "juce::InterProcessLock::" };
    for (const auto* p : primitives)
        if (startsWith (function, p))
            return true;
    return false;
}
} // namespace

std::string callerFunction (const GuardEvent& event)
{
    for (const auto* frame : event.frames)
    {
        if (isRuntime (moduleOf (frame)))
            continue;

        auto function = functionAt (frame);
        if (! function.empty() && ! isPrimitive (function))
            return function;
    }
    return {};
}

bool isOurCode (const std::string& function)
{
    return startsWith (function, "TKA::");
}

std::string callerModule (const GuardEvent& event)
{
    for (const auto* frame : event.frames)
    {
        auto module = moduleOf (frame);
        if (! module.empty() && ! isRuntime (module))
            return module;
    }
    return {};
}

std::string describe (const GuardEvent& event)
{
    std::ostringstream out;
    out << kindName (event.kind) << " (" << event.function << ") by " << callerModule (event) << " in "
        << callerFunction (event) << ":";

    for (const auto* frame : event.frames)
    {
        const auto module = moduleOf (frame);
        const auto slash = module.rfind ('/');
        out << " " << (slash == std::string::npos ? module : module.substr (slash + 1)) << "!";
        const auto function = functionAt (frame);
        out << (function.empty() ? symbolOf (frame) : function.substr (0, 120));
    }

    return out.str();
}

std::string GuardReport::describeAll() const
{
    std::string result;
    for (const auto& e : events)
        result += describe (e) + "\n";
    if (dropped > 0)
        result += std::to_string (dropped) + " more not recorded\n";
    return result;
}

} // namespace TKA::test
