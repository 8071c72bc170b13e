#pragma once
// The gallery's file (".qng"): the magic "qnd3-qng", the object list record
// with its own font records, then the names as a string array. A gallery is
// an object list and a name array used index for index; the two counts are
// stored separately, so every reader fits the names to the objects.
#include <cstdint>
#include <string>
#include <vector>

class CArchive;
class CGraphicObjectList;

inline constexpr char GalleryFileMagic[8] = {'q', 'n', 'd', '3', '-', 'q', 'n', 'g'};
inline constexpr const char* GalleryFileSuffix = "qng";

// Writes magic, objects and names. The font save indexes are started afresh,
// so the file carries every font record it refers to.
void WriteGallery(CArchive& ar, const CGraphicObjectList& objects, const std::vector<std::string>& names);
// Reads what WriteGallery wrote into objects and names (both replaced).
// False, with both unchanged, when the first eight bytes are not the magic;
// a damaged record after it raises the archive's error, both unchanged too.
// The names are fitted to the objects.
bool ReadGallery(CArchive& ar, CGraphicObjectList& objects, std::vector<std::string>& names);

// The same on files. Saving replaces the file only once it is written
// whole. File errors raise CFileException.
void SaveGalleryFile(const std::string& path, const CGraphicObjectList& objects,
                     const std::vector<std::string>& names);
bool LoadGalleryFile(const std::string& path, CGraphicObjectList& objects, std::vector<std::string>& names);

// Gives names exactly count entries: missing ones are "Unnamed", surplus
// ones are dropped. Answers whether it changed anything.
bool FitGalleryNames(std::vector<std::string>& names, int count);
// The name a new or unnamed entry gets.
std::string UnnamedGalleryName();
