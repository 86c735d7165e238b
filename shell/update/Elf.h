// What the update code reads from ELF files: the machine a library or program was built for, the version
// block our build writes into an executable (section ".versao_info", "Key=Value" lines), and whether a file
// of the program's folder is an executable at all (execute permission and an ELF header).
#pragma once

#include <QMap>
#include <QString>
#include <optional>
#include <stdexcept>

namespace elf {

// A file that exists but cannot be opened or read.
class ElfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// e_machine of the ELF header (62 for x86-64); 0 when the file is not ELF. Throws ElfError when the file
// cannot be opened or is shorter than the header says.
quint16 machine(const QString& path);
// The machine this program runs as (the e_machine its own libraries must have).
quint16 ownMachine();

// The key/value pairs of the ".versao_info" section; nullopt when the file is no ELF file or has no such
// section (never throws).
std::optional<QMap<QString, QString>> versionBlock(const QString& path);

// A regular file with an execute bit for its owner and an ELF header.
bool isExecutable(const QString& path);

// Name of the section the build writes.
inline constexpr char versionSection[] = ".versao_info";

} // namespace elf
