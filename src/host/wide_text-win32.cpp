#include <windows.h>

#include <limits>

#include "host/wide_text-win32.h"

bool widen(const std::string& text, std::wstring* wide) {
  wide->clear();
  // The converter treats a zero length as an error, so empty text must succeed here.
  if (text.empty()) return true;
  if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return false;
  int size = static_cast<int>(text.size());
  // Malformed UTF-8 fails in this measuring call, while `*wide` is still empty.
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return false;
  wide->resize(static_cast<std::size_t>(length));
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide->data(), length);
  return true;
}

std::string narrow(const std::wstring& wide) {
  if (wide.empty()) return {};
  int size = static_cast<int>(wide.size());
  int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, text.data(), length, nullptr, nullptr);
  return text;
}

std::wstring apiPath(const std::wstring& path) {
  // CreateDirectory's limit, the lowest: room for an 8.3 name below.
  constexpr std::size_t kShortEnough = MAX_PATH - 12;
  if (path.size() < kShortEnough || path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\")) {
    return path;
  }
  // Made full first, as Windows makes a short path full before it opens
  // it: GetFullPathNameW takes paths of any length, and drops the dots and
  // spaces that end a name where Win32 always does ('TEXT.' names TEXT), so
  // a name means the same at every length.
  DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  std::wstring full(length, L'\0');
  length = length == 0 ? 0 : GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  full.resize(length);
  if (full.empty()) full = path;
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  if (full.size() >= 3 && full[1] == L':' && full[2] == L'\\') return L"\\\\?\\" + full;
  return full;
}
