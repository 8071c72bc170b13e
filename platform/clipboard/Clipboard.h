#pragma once
// The clipboard as the program's commands use it: formats registered by
// name, opened around each use, emptied and given blocks of bytes, asked
// which formats it holds and read. It stands over QClipboard; the program's
// private formats travel as MIME data of the type
// "application/x-melvora-<name>", so another running copy of the program
// finds them there.
//
// Which formats the clipboard holds is kept from QClipboard's change
// notices: on X11 and Wayland asking another program's clipboard is a round
// trip, and the toolbar's update pass asks in every idle moment.
//
// User-interface thread only. Without a Qt application every call fails.
#include <cstdint>
#include <string>
#include <vector>

namespace clipboard {

// The MIME type of a private format.
std::string MimeTypeOf(const std::string& formatName);

// A format's number (from 1), the same for every call with the name in one
// run; 0 when it cannot be registered.
unsigned RegisterFormat(const std::string& formatName);

// Opening: false when the clipboard is open already or cannot be reached.
// Emptying and setting need it open; what was set goes to the system when
// it is closed.
bool Open();
bool IsOpen();
bool Empty();
bool SetData(unsigned format, std::vector<uint8_t> bytes);
// False when the hand-over failed; nothing is then left half set.
bool Close();

// Whether a block of the format is there (from the last change notice).
bool IsFormatAvailable(unsigned format);
// The block of the format; false when there is none. Needs it open.
bool GetData(unsigned format, std::vector<uint8_t>& bytes);

// For tests: a step that fails as a busy or broken clipboard would.
enum class Fault { None, Register, Open, Hand };
void SetFault(Fault fault);

}  // namespace clipboard
