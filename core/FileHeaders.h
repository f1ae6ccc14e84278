// Headers of the files the program writes, and the checks run on an existing file's header
// before it is read (mode 1) or overwritten (mode 2), with the user's messages. The document
// check also records in FileState whether the file is new, a document or an exchange file.
#pragma once

#include "core/FileHeader.h"

#include <cstdint>

namespace ruv {

// Kinds of the small files: the byte 0x15 and the three letters of the extension.
constexpr int32_t FileKindSTI = 0x49545315;
constexpr int32_t FileKindUdM = 0x4D645515;
constexpr int32_t FileKindICA = 0x41434915;
constexpr int32_t FileKindPCA = 0x41435015;
constexpr int32_t SmallFileVersion = 100;

// This program's product code; GetExeName knows the codes 17521..17534.
constexpr int32_t ProductCode = 17523;

// "§§_First_Block__[§" in Windows-1252, at the very start of an exchange file.
constexpr uint8_t ExchangeFileMarker[18] = {0xA7, 0xA7, 0x5F, 0x46, 0x69, 0x72, 0x73, 0x74, 0x5F,
                                            0x42, 0x6C, 0x6F, 0x63, 0x6B, 0x5F, 0x5F, 0x5B, 0xA7};

// Values of the interface region's FileState.
namespace filestate {
constexpr int32_t Refused = 0;
constexpr int32_t NewFile = 1;
constexpr int32_t Document = 2;
constexpr int32_t Exchange = 3;
} // namespace filestate

void FileHeaderDocument(FileHeader& header);
void FileHeaderSTI(FileHeader& header);
void FileHeaderUdM(FileHeader& header);
void FileHeaderICA(FileHeader& header);
void FileHeaderPCA(FileHeader& header);

// The four-byte product tag as a 32-bit little-endian value.
int32_t GetExeName(int32_t productCode);

// fileName: Windows-1252, ended by a zero byte (at most 260 are read). refused is set to 1
// when the file must not be used, else 0; every refusal is shown to the user first.
void CheckFileHeader(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t fileSize, int32_t mode, int32_t& refused);

// Run after CheckFileHeader accepted: they set refused to 1 when they refuse and leave it
// alone otherwise.
void CheckVersionSTI(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t mode, int32_t& refused);
void CheckVersionUdM(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t mode, int32_t& refused);
void CheckVersionICA(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t mode, int32_t& refused);
void CheckVersionPCA(const FileHeader& fileHeader, const FileHeader& expected, const char* fileName,
                     int32_t mode, int32_t& refused);
void CheckVersionDocument(const FileHeader& fileHeader, const FileHeader& expected,
                          const char* fileName, int32_t mode, int32_t& refused);

// Mode 0 new file, 1 about to open, 2 about to save over, 3 about to write an exchange file.
void CheckDocumentFile(int32_t handle, const char* fileName, int32_t mode, int32_t& refused);

} // namespace ruv
