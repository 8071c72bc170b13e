#pragma once
// The events the sound code posts to windows from its threads. They keep the
// numbering of the window messages they stand for, counted from QEvent::User
// as those are counted from the first user message.
#include <QEvent>

// MIDI input is waiting in the input port's event ring.
constexpr QEvent::Type MidiInputEventType = static_cast<QEvent::Type>(QEvent::User);
// A metronome beat of real-time recording.
constexpr QEvent::Type MetronomeBeatEventType = static_cast<QEvent::Type>(QEvent::User + 0x01);
// The playback position for the score view.
constexpr QEvent::Type PlaybackPositionEventType = static_cast<QEvent::Type>(QEvent::User + 0x6F);
