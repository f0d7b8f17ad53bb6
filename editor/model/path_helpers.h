// Link and path helpers: web-address tests, splitting a path into folder,
// title and extension, and relative paths between a diagram and the files
// it refers to. Paths may use '\' or '/' as separator; new relative paths
// are written with '/'.
#pragma once

#include "platform/base/cstring.h"

bool HasWebHostPrefix(const char* s);
bool IsUrlLink(const char* s);
bool IsAbsolutePath(const char* path);
bool IsRelativeFolderPath(const char* path);
// Drive and folder, with the trailing separator.
void GetFolderOfPath(const char* path, CString& out);
void GetFileTitleOfPath(const char* path, CString& out);
void GetFileNameOfPath(const char* path, CString& out);
// The extension without its dot, in upper case.
void GetFileExtension(const char* path, CString& out);
void ReplaceFileExtension(CString& path, const char* ext);
bool IsSameFolder(const char* a, const char* b);
// The target relative to the base file's folder; 0 (out = target) when no
// relative form exists.
int MakeRelativePath(const char* baseFile, const char* target, CString& out);
// The relative path resolved against the base file's folder; 0 (out = the
// relative path) when it cannot be.
int ResolveRelativePath(const char* baseFile, const char* relative, CString& out);
