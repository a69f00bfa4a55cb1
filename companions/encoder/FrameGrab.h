#pragma once
// Writing one frame of a media file as a 24-bit bitmap.
#include <string>

struct ProxySettings;

// Writes the frame at `seconds` of `media` to `image` (a 24-bit BMP). When the file has no frame
// at that time (past its end), a frame of its last second is taken and `note` says so. False on failure,
// with the reason in `note`.
bool GrabFrame(const ProxySettings& settings, const std::wstring& media, const std::wstring& image, double seconds,
               std::wstring& note);

// Checks that `path` holds a 24-bit bottom-up or top-down BMP and reads its size.
bool ReadBitmapSize(const std::wstring& path, int& width, int& height);
