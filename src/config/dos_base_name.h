// The DOS rules for the base name of a screen file (up to eight characters,
// before the extension the program adds). A board in an emulator sees the
// screens only under names DOS would give them, so a name DOS would refuse
// or change must not become a host file: it names no screen at all.
#pragma once

#include <string_view>

// Whether DOS takes `name` as a file's base name: not empty, no byte below
// 0x20, no DEL, no space, none of " * + , . / : ; < = > ? [ \ ] |, and not a
// device (CON, PRN, AUX, NUL, COM1-COM4, LPT1-LPT3, CLOCK$, in any case), nor
// one Windows keeps besides (COM0, COM5-COM9, LPT0, LPT4-LPT9, COM and LPT
// with code page 437's superscript two, CONIN$, CONOUT$), whatever the host.
// Trailing spaces are not part of a DOS name; drop them first.
bool isDosBaseName(std::string_view name);

// `name` without its trailing spaces, as DOS pads and reads names.
std::string_view withoutTrailingSpaces(std::string_view name);
