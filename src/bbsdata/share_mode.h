// The open-mode byte every record file is opened with, in the DOS form: the
// low three bits are the access (0 read, 1 write, 2 read and write), bits 4
// to 6 the sharing rule (0x10 deny all others, 0x20 deny others writing,
// 0x40 deny nothing). A run starts with 2 (kStartOpenMode). shareModeByte picks the byte from
// a small table of share mode numbers (the run's SetShareMode applies it);
// DOS before version 3 knows no sharing rules, so there only the access is set.
//
// This host has no deny modes: other processes may read and write a file
// this program has open, so the BBS keeps working while it runs, and the
// sharing bits change nothing here. The version this host counts as is 3.
#pragma once

#include <cstdint>

inline constexpr std::uint8_t kAccessMask = 0x07;
inline constexpr std::uint8_t kAccessRead = 0x00;
inline constexpr std::uint8_t kAccessReadWrite = 0x02;
inline constexpr int kHostDosMajorVersion = 3;
// The open-mode byte a run starts with: read and write, no sharing rule.
inline constexpr std::uint8_t kStartOpenMode = 0x02;

// The open-mode byte share mode `mode` gives on DOS `dosMajorVersion`;
// a mode outside 0 to 4 leaves `current` as it is.
std::uint8_t shareModeByte(int mode, int dosMajorVersion, std::uint8_t current);
