// Reading .dynsym and its string table from the section headers of a 64-bit ELF file.
#include "tests/module/DynamicSymbols.h"

#include "tests/common/LogText.h"

#include <cstring>
#include <elf.h>

namespace
{

// Checking offset against the size first lets the subtraction never wrap, so a huge offset from a
// malformed header is refused instead of overflowing. memcpy allows unaligned offsets.
template <typename T> bool readAt(const std::string& image, size_t offset, T& value)
{
    if (offset > image.size() || image.size() - offset < sizeof(T))
        return false;
    memcpy(&value, image.data() + offset, sizeof(T));
    return true;
}

} // namespace

// Every section header is scanned. Each .dynsym section finds its string table through sh_link,
// and each symbol is marked undefined when its section index is SHN_UNDEF. A file that is
// unreadable, not ELF or not 64-bit gives an empty map.
std::map<std::string, SymbolKind> readDynamicSymbols(const std::string& path)
{
    std::map<std::string, SymbolKind> symbols;
    const std::string image = readFile(path);
    Elf64_Ehdr header{};
    if (!readAt(image, 0, header) || memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64)
        return symbols;
    for (unsigned index = 0; index < header.e_shnum; ++index) {
        Elf64_Shdr table{};
        Elf64_Shdr names{};
        if (!readAt(image, header.e_shoff + index * header.e_shentsize, table) ||
            table.sh_type != SHT_DYNSYM ||
            !readAt(image, header.e_shoff + table.sh_link * header.e_shentsize, names))
            continue;
        // Entry 0 is the reserved null symbol of every ELF symbol table, so reading starts at 1.
        for (size_t entry = 1; entry < table.sh_size / sizeof(Elf64_Sym); ++entry) {
            Elf64_Sym symbol{};
            if (!readAt(image, table.sh_offset + entry * sizeof(Elf64_Sym), symbol) ||
                names.sh_offset + symbol.st_name >= image.size())
                continue;
            const std::string name = image.c_str() + names.sh_offset + symbol.st_name;
            // When a name occurs more than once, the last entry read sets its kind.
            symbols[name] =
                symbol.st_shndx == SHN_UNDEF ? SymbolKind::Undefined : SymbolKind::Defined;
        }
    }
    return symbols;
}
