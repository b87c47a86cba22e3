// Turns a folder's worth of files into a C++ resource set: a header with one data
// pointer and one size constant per file, one source file per resource holding its
// bytes, and a source file with the lookup by name (a switch on the name's hash,
// then a comparison of the name itself).
//
//   quorvel_embed --namespace NAME --out DIR [--format literal|array] FILE...
//
// writes DIR/NAME.h, DIR/NAME.cpp and DIR/NAME_<resource>.cpp for each FILE, where
// <resource> is the file name with each dot replaced by an underscore.
//
// String literals compile an order of magnitude faster than brace lists with GCC and
// Clang; MSVC caps string literals at 64 KB, so it gets brace lists instead.

#include "ResourceNameHash.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
struct Resource
{
    std::string path;
    std::string name;
    std::vector<unsigned char> data;
};

[[noreturn]] void fail (const std::string& message)
{
    std::cerr << "quorvel_embed: error: " << message << "\n";
    std::exit (1);
}

std::string baseName (const std::string& path)
{
    const auto slash = path.find_last_of ("/\\");
    return slash == std::string::npos ? path : path.substr (slash + 1);
}

std::string resourceNameFor (const std::string& path)
{
    auto name = baseName (path);

    for (auto& c : name)
        if (c == '.')
            c = '_';

    return name;
}

bool isIdentifier (const std::string& s)
{
    if (s.empty() || ! (std::isalpha ((unsigned char) s[0]) || s[0] == '_'))
        return false;

    for (auto c : s)
        if (! (std::isalnum ((unsigned char) c) || c == '_'))
            return false;

    return true;
}

std::vector<unsigned char> readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);

    if (! in)
        fail ("cannot read " + path);

    return { std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>() };
}

void writeFile (const std::string& path, const std::string& content)
{
    std::ofstream out (path, std::ios::binary | std::ios::trunc);
    out << content;

    if (! out)
        fail ("cannot write " + path);
}

std::string caseLabel (int32_t value)
{
    if (value == INT32_MIN)
        return "(-2147483647 - 1)";

    return std::to_string (value);
}

void emitLiteral (std::ostream& out, const std::string& arrayName, const std::vector<unsigned char>& data)
{
    // The literal's own terminator is the zero byte that follows the data.
    out << "static const char " << arrayName << "[] =\n";

    constexpr size_t bytesPerLine = 100;
    std::string line;

    if (data.empty())
        out << "    \"\"";

    for (size_t i = 0; i < data.size(); ++i)
    {
        if (i % bytesPerLine == 0)
        {
            if (i != 0)
                out << "\"\n";

            out << "    \"";
        }

        const auto b = data[i];

        // Octal escapes always get three digits so a following digit is never absorbed;
        // '?' is escaped to keep clear of trigraphs.
        if (b >= 32 && b < 127 && b != '"' && b != '\\' && b != '?')
        {
            out << static_cast<char> (b);
        }
        else
        {
            char esc[5];
            std::snprintf (esc, sizeof (esc), "\\%03o", (unsigned) b);
            out << esc;
        }

        if (i + 1 == data.size())
            out << "\"";
    }

    out << ";\n";
}

void emitArray (std::ostream& out, const std::string& arrayName, const std::vector<unsigned char>& data)
{
    out << "static const unsigned char " << arrayName << "[] =\n{\n";

    constexpr size_t bytesPerLine = 40;

    for (size_t i = 0; i < data.size(); ++i)
    {
        if (i % bytesPerLine == 0)
            out << "    ";

        out << (unsigned) data[i] << ',';

        if (i % bytesPerLine == bytesPerLine - 1)
            out << '\n';
    }

    out << "\n    0 // follows the data, counted in no size\n};\n";
}

const char* generatedNote = "// Generated at build time by quorvel_embed from the art files; do not edit.\n\n";
} // namespace

int main (int argc, char** argv)
{
    std::string ns, outDir, format = "literal";
    std::vector<std::string> files;

    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];

        auto next = [&]() -> std::string {
            if (i + 1 >= argc)
                fail ("missing value after " + arg);

            return argv[++i];
        };

        if (arg == "--namespace")
            ns = next();
        else if (arg == "--out")
            outDir = next();
        else if (arg == "--format")
            format = next();
        else
            files.push_back (arg);
    }

    if (! isIdentifier (ns) || outDir.empty() || (format != "literal" && format != "array"))
        fail ("usage: quorvel_embed --namespace NAME --out DIR [--format literal|array] FILE...");

    std::vector<Resource> resources;
    std::set<std::string> symbols { "getNamedResource", "namedResourceList", "namedResourceListSize" };
    std::map<int32_t, std::string> hashes;

    for (const auto& path : files)
    {
        Resource r { path, resourceNameFor (path), readFile (path) };

        if (! isIdentifier (r.name))
            fail ("'" + baseName (path) + "' does not give a valid resource name ('" + r.name + "')");

        if (r.data.size() > 0x7fffffffu)
            fail (path + " is too large to embed");

        for (const auto& symbol : { r.name, r.name + "Size", r.name + "Data" })
            if (! symbols.insert (symbol).second)
                fail ("the symbol " + ns + "::" + symbol + " of " + path + " clashes with another resource's");

        const auto hash = TKA::resourceNameHash (r.name.c_str());
        const auto [it, inserted] = hashes.emplace (hash, r.name);

        if (! inserted)
            fail ("the names '" + it->second + "' and '" + r.name + "' have the same hash ("
                  + std::to_string (hash) + "); rename one of the files");

        resources.push_back (std::move (r));
    }

    // Header.
    {
        std::ostringstream h;
        h << generatedNote
          << "#pragma once\n\n"
          << "namespace " << ns << "\n{\n";

        for (const auto& r : resources)
            h << "    extern const char* " << r.name << ";\n"
              << "    const int " << r.name << "Size = " << r.data.size() << ";\n\n";

        h << "    // The data of the named resource (\"banner_png\"), its size written to\n"
          << "    // dataSizeInBytes; null and 0 for a null, empty or unknown name.\n"
          << "    const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes);\n\n"
          << "    // Every resource name of the set, in build order.\n"
          << "    extern const char* namedResourceList[];\n"
          << "    const int namedResourceListSize = " << resources.size() << ";\n"
          << "}\n";

        writeFile (outDir + "/" + ns + ".h", h.str());
    }

    // Lookup.
    {
        std::ostringstream c;
        c << generatedNote
          << "#include \"" << ns << ".h\"\n"
          << "#include \"ResourceNameHash.h\"\n\n"
          << "#include <cstring>\n\n"
          << "namespace " << ns << "\n{\n"
          << "const char* getNamedResource (const char* resourceNameUTF8, int& dataSizeInBytes)\n{\n"
          << "    dataSizeInBytes = 0;\n\n"
          << "    if (resourceNameUTF8 == nullptr || *resourceNameUTF8 == 0)\n"
          << "        return nullptr;\n\n"
          << "    switch (TKA::resourceNameHash (resourceNameUTF8))\n    {\n";

        // Another name can share the hash: only the name itself finds the data.
        for (const auto& r : resources)
            c << "        case " << caseLabel (TKA::resourceNameHash (r.name.c_str())) << ":\n"
              << "            if (std::strcmp (resourceNameUTF8, \"" << r.name << "\") != 0)\n"
              << "                return nullptr;\n"
              << "            dataSizeInBytes = " << r.name << "Size;\n"
              << "            return " << r.name << ";\n";

        c << "        default: break;\n"
          << "    }\n\n"
          << "    return nullptr;\n"
          << "}\n\n";

        // The compiler checks the constants above against the hash function itself.
        for (const auto& r : resources)
            c << "static_assert (TKA::resourceNameHash (\"" << r.name << "\") == "
              << caseLabel (TKA::resourceNameHash (r.name.c_str())) << ", \"stale hash\");\n";

        c << "\n"
          << "const char* namedResourceList[] =\n{\n";

        for (const auto& r : resources)
            c << "    \"" << r.name << "\",\n";

        if (resources.empty())
            c << "    nullptr\n";

        c << "};\n}\n";

        writeFile (outDir + "/" + ns + ".cpp", c.str());
    }

    // One translation unit per resource, so the big ones compile in parallel.
    for (const auto& r : resources)
    {
        std::ostringstream c;
        const auto arrayName = r.name + "Data";

        c << generatedNote
          << "#include \"" << ns << ".h\"\n\n"
          << "namespace " << ns << "\n{\n";

        if (format == "literal")
            emitLiteral (c, arrayName, r.data);
        else
            emitArray (c, arrayName, r.data);

        c << "\nstatic_assert (sizeof (" << arrayName << ") == " << r.name << "Size + 1, \"size mismatch\");\n\n"
          << "const char* " << r.name << " = (const char*) " << arrayName << ";\n"
          << "}\n";

        writeFile (outDir + "/" + ns + "_" + r.name + ".cpp", c.str());
    }

    return 0;
}
