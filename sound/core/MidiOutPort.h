#pragma once
// The program's single MIDI output port: every sound the program makes goes
// through it. It opens the configured device lazily, keeps a table of the
// notes that sound on each channel so that all of them can be turned off,
// and serialises its users with one recursive lock: each operation holds it
// for its whole run, so that a message always goes out together with its
// update of the table. Nobody holds it while waiting between notes.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "model/pitch/MelodyNote.h"

class CMidiOutBackend;
class CSoundClock;
class CStopSignal;

// The settings the port reads when it opens (Sound/Out field 0 and
// Sound/Delay of the application object).
struct MidiOutSettings {
    int outDevice = -1;   // -1: the built-in synthesizer
    int startDelay = 0;   // ms to wait after opening, before the first note
};

class CMidiOutPort {
public:
    // Stands for the configured output device in Open.
    static constexpr int ConfiguredDevice = 0x7FFFFFFF;

    CMidiOutPort();
    // When open: all notes off, then closed.
    ~CMidiOutPort();
    CMidiOutPort(const CMidiOutPort&) = delete;
    CMidiOutPort& operator=(const CMidiOutPort&) = delete;

    // The driver and the clock; by default the system's MIDI drivers and the
    // steady clock. Closes the port first.
    void SetBackend(std::shared_ptr<CMidiOutBackend> backend, CSoundClock* clock = nullptr);
    // Where the configured device and the start delay come from; the
    // application object passes a reader of its fields. Without one the
    // defaults of MidiOutSettings hold.
    void SetSettingsSource(std::function<MidiOutSettings()> source);
    // Told when the configured device is not in the driver's table (a
    // device unplugged, or a table that changed since the setting was
    // stored): the port then opens the default device, the built-in
    // synthesizer, in its place. Told once per missing device number, on
    // the thread that opens the port and under the port's lock, so the
    // notice only hands the news on.
    void SetMissingDeviceNotice(std::function<void(int device)> notice);

    // Opens and initialises the device unless the port is open: every
    // channel gets program 0 and volume 127, then the start delay passes.
    // The configured device opens the default device when the table has
    // no such device. False when the port was open already (nothing is
    // sent) or the device cannot be opened.
    bool Open(int device = ConfiguredDevice);
    // All sounding notes off, the device reset and closed.
    void Close();
    // The device falls silent at once without note offs and stays open; the
    // table is cleared.
    void Reset();
    bool IsOpen() const;

    // Controller 7; opens the device lazily.
    void SetVolume(int channel, int value);
    // Note on and mark; opens lazily. The note is taken modulo 128.
    void NoteOn(int channel, int note, int velocity);
    // Note off (status 0x8n, velocity 0) and unmark; never opens.
    void NoteOff(int channel, int note);
    // A note off for every marked note, in ascending note order and within a
    // note in ascending channel order; then the table is cleared.
    void AllNotesOff();
    // Program change, then volume 80 on the channel; opens lazily.
    void ProgramChange(int channel, int program);

    // Whether the note is marked sounding on the channel.
    bool IsSounding(int channel, int note) const;

    // The output table of the driver: its number of devices (0 means the
    // system has no MIDI output device) and their names.
    int GetDeviceCount();
    std::string GetDeviceName(int device);

    // The blocking melody players (the search melody, the test melodies of
    // the sound pages). They play on the caller's thread, one note after
    // the other, and hold the lock only for each message, never across a
    // wait; they never open the port. False at once, without a sound, when
    // the port is closed; else true once the melody is over, or once stop
    // is raised (the sounding note is turned off) or the port was closed
    // under them.
    //
    // A pattern note lasts 1000 >> value code ms, half as long again when
    // dotted; a rest waits as long.
    bool PlayMelodyPattern(int channel, int velocity, std::span<const MelodyNote> notes,
                           CStopSignal* stop = nullptr);
    // A melody string (sound/core/MelodyString.h) from basePitch.
    bool PlayMelodyString(int channel, int velocity, int basePitch, const std::string& melody,
                          CStopSignal* stop = nullptr);

    // The lock, for a caller that sends several messages as one step.
    std::recursive_mutex& GetLock() const { return m_lock; }

private:
    void Send(uint32_t message);
    void ClearTable();
    CMidiOutBackend& Backend();
    CSoundClock& Clock();
    // One note of a melody: on, the wait, off. False when the port is closed
    // or the wait was stopped.
    bool PlayMelodyNote(int channel, int velocity, int pitch, uint32_t ms, CStopSignal& stop);
    bool WaitMelodyRest(uint32_t ms, CStopSignal& stop);

    mutable std::recursive_mutex m_lock;
    std::shared_ptr<CMidiOutBackend> m_backend;
    CSoundClock* m_clock = nullptr;
    std::function<MidiOutSettings()> m_settings;
    std::function<void(int)> m_missingNotice;
    int m_nReportedMissing = -1;         // the missing device last reported
    bool m_open = false;                 // the handle of the open device
    uint16_t m_sounding[128] = {};       // per note, bit c: sounds on channel c
};
