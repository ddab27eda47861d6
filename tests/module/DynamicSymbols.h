// The dynamic symbol table of a 64-bit ELF object, read from its file: which names it defines
// and which it leaves for the loading process to supply.
#pragma once

#include <map>
#include <string>

enum class SymbolKind { Defined, Undefined };

// Every name of the object's .dynsym section; empty when the file is no 64-bit ELF object.
std::map<std::string, SymbolKind> readDynamicSymbols(const std::string& path);
