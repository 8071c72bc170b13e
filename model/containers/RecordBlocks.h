#pragma once
// The extension block that closes the voice, staff and system record heads
// from file revision 2 on: a compact length and that many bytes. This
// program writes it empty and skips what older or newer writers put there.
class CArchive;

void SerializeEmptyExtensionBlock(CArchive& ar);
