// The MIDI input port and its event ring, fed through the driver's callback
// path: what is kept, what reaches the owner, the time stamps, overflow and
// closing.
#include "sound/core/MidiInPort.h"

#include "sound/core/MidiShortMessage.h"
#include "sound/core/SoundClock.h"
#include "sound/core/SoundEvents.h"
#include "sound/backend/RecordingMidiBackend.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

// A window stand-in that counts the input notices it receives.
class NoticeCounter : public QObject {
public:
    // This is a running total that is not reset between calls to Deliver, so a test that delivers
    // twice compares against the sum so far.
    int notices = 0;

    // Qt hands posted events to event(), which makes it the place to count them. Returning true
    // marks the notice as handled, and other event types still get QObject's normal treatment.
    bool event(QEvent* e) override
    {
        if (e->type() == MidiInputEventType) {
            ++notices;
            return true;
        }
        return QObject::event(e);
    }
};

class MidiInPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The three fake devices are numbered 0 to 2. The port reads the same hand-driven clock as
        // the tests, so time stamps are exact numbers.
        keyboard = std::make_shared<CFakeMidiInBackend>(3);
        port.SetBackend(keyboard, &clock);
    }

    // Delivers the posted notices, as the owner's event loop would.
    int Deliver(NoticeCounter& o)
    {
        // Dispatches just this receiver's pending input notices on the calling thread, so no event
        // loop has to run.
        QCoreApplication::sendPostedEvents(&o, MidiInputEventType);
        return o.notices;
    }

    // Empties the port's ring, so a second call in the same test returns just what arrived since
    // the first.
    std::vector<MidiInEvent> Drain()
    {
        std::vector<MidiInEvent> events;
        MidiInEvent e;
        while (port.PopEvent(e))
            events.push_back(e);
        return events;
    }

    // Members are destroyed in reverse order: the port goes first, while the clock and owner it
    // was given pointers to still exist.
    CManualSoundClock clock{5000};
    std::shared_ptr<CFakeMidiInBackend> keyboard;
    NoticeCounter owner;
    CMidiInPort port;
};

TEST_F(MidiInPortTest, NoteEventsAreStoredWithDeviceTimeAndMessage)
{
    ASSERT_TRUE(port.Open(&owner, 2));
    EXPECT_EQ(keyboard->GetOpenDevice(), 2);
    // Event times count from Open, not from the clock's start: 5000 + 120 gives 120, and a further
    // 380 gives 500.
    clock.Advance(120);
    keyboard->Receive({0x90, 0x3C, 0x64});
    clock.Advance(380);
    keyboard->Receive({0x81, 0x3C, 0x40});
    EXPECT_EQ(Deliver(owner), 2);
    const std::vector<MidiInEvent> events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].device, 2);
    EXPECT_EQ(events[0].time, 120u);
    EXPECT_EQ(events[0].message, PackShortMessage(0x90, 0x3C, 0x64));
    EXPECT_TRUE(events[0].IsNoteOn());
    EXPECT_EQ(events[1].time, 500u);
    EXPECT_EQ(events[1].message, PackShortMessage(0x81, 0x3C, 0x40));
    EXPECT_FALSE(events[1].IsNoteOn());
}

TEST_F(MidiInPortTest, NoteOnWithVelocityZeroIsStoredAsANoteOff)
{
    ASSERT_TRUE(port.Open(&owner));
    keyboard->Receive({0x90, 0x3C, 0x00});
    EXPECT_EQ(Deliver(owner), 1);
    MidiInEvent e;
    ASSERT_TRUE(port.PopEvent(e));
    // The stored message keeps its 0x90 status byte. It is IsNoteOn that looks at the velocity, so
    // code reading the raw status must test for velocity zero itself.
    EXPECT_EQ(e.message, PackShortMessage(0x90, 0x3C, 0x00));
    EXPECT_FALSE(e.IsNoteOn());
    EXPECT_EQ(e.GetNote(), 60);
}

TEST_F(MidiInPortTest, MessagesOtherThanNotesProduceNoEventAndNoNotice)
{
    ASSERT_TRUE(port.Open(&owner));
    const std::vector<std::vector<uint8_t>> ignored = {
        {0xFE},                    // active sensing
        {0xF8},                    // clock
        {0xFA},                    // start
        {0xB0, 0x07, 0x64},        // controller
        {0xB9, 0x40, 0x7F},        // sustain pedal
        {0xC0, 0x05},              // program change
        {0xE0, 0x00, 0x40},        // pitch bend
        {0xA0, 0x3C, 0x10},        // key pressure
        {0xD0, 0x10},              // channel pressure
        {0xF0, 0x7E, 0x7F, 0xF7},  // system exclusive
    };
    for (const std::vector<uint8_t>& bytes : ignored)
        keyboard->Receive(bytes.data(), bytes.size());
    EXPECT_EQ(Deliver(owner), 0);
    MidiInEvent e;
    EXPECT_FALSE(port.PopEvent(e));
}

TEST_F(MidiInPortTest, CallbackCalledDirectlyFiltersStoresAndNotifies)
{
    // The callback gets a hand-built block with its own ring. The fixture's port stays closed and
    // plays no part.
    MidiEventRing ring;
    MidiInCallbackBlock block{&owner, 4, &ring, 0};
    MidiInCallback(&block, PackShortMessage(0xB0, 7, 100), 10);
    // Statuses 0x95 and 0x85 are note on and note off on channel 5. They pass the filter whatever
    // the channel, so times 20 and 40 remain of the four calls.
    MidiInCallback(&block, PackShortMessage(0x95, 64, 90), 20);
    MidiInCallback(&block, PackShortMessage(0xF8), 30);
    MidiInCallback(&block, PackShortMessage(0x85, 64, 0), 40);
    EXPECT_EQ(Deliver(owner), 2);
    MidiInEvent e;
    ASSERT_TRUE(ring.Pop(e));
    EXPECT_EQ(e.device, 4);
    EXPECT_EQ(e.time, 20u);
    ASSERT_TRUE(ring.Pop(e));
    EXPECT_EQ(e.time, 40u);
    EXPECT_FALSE(ring.Pop(e));
}

TEST_F(MidiInPortTest, FullRingKeepsTheFirst600InOrderAndDropsThe601st)
{
    ASSERT_TRUE(port.Open(&owner));
    // Key and velocity together encode i, so each message is distinct: i = 300 gives key 44 and
    // velocity 3. Adding 1 keeps the velocity above zero, so each one is a true note on.
    for (uint32_t i = 0; i < 601; ++i) {
        clock.Advance(1);
        keyboard->Receive({0x90, uint8_t(i % 128), uint8_t(1 + i / 128)});
    }
    // A full ring refuses the newcomer and does not overwrite the oldest event, so the 600 entries
    // checked below are i = 0 to 599.
    EXPECT_EQ(port.GetOverflow(), 1);
    // The owner is told of every message, the dropped one too.
    EXPECT_EQ(Deliver(owner), 601);
    const std::vector<MidiInEvent> events = Drain();
    ASSERT_EQ(events.size(), 600u);
    for (uint32_t i = 0; i < 600; ++i) {
        ASSERT_EQ(events[i].message, PackShortMessage(0x90, uint8_t(i % 128), uint8_t(1 + i / 128)));
        ASSERT_EQ(events[i].time, i + 1);
    }
    // The flag stays; the ring takes events again once drained.
    keyboard->Receive({0x80, 1, 0});
    EXPECT_EQ(Drain().size(), 1u);
    EXPECT_EQ(port.GetOverflow(), 1);
}

TEST_F(MidiInPortTest, RingWrapsAroundAcrossManyFillsAndDrains)
{
    // Seven rounds of 250 put 1750 events through a ring that holds 600, so its positions must
    // start over. At most 250 are held at once, which is why overflow stays 0.
    MidiEventRing ring;
    uint32_t next = 0, expected = 0;
    for (int round = 0; round < 7; ++round) {
        for (int i = 0; i < 250; ++i)
            ASSERT_TRUE(ring.Push(MidiInEvent{0, next++, 0x90}));
        MidiInEvent e;
        for (int i = 0; i < 250; ++i) {
            ASSERT_TRUE(ring.Pop(e));
            // The expected number runs on across rounds, so a lost or repeated event would show at
            // the next comparison.
            ASSERT_EQ(e.time, expected++);
        }
    }
    EXPECT_EQ(ring.GetCount(), 0u);
    EXPECT_EQ(ring.GetOverflow(), 0);
}

TEST_F(MidiInPortTest, TimeStampsRestartWithEveryOpenAndSurviveTheTickWrap)
{
    clock.Set(0xFFFFFF00u);
    ASSERT_TRUE(port.Open(&owner));
    // In 32 bits 0xFFFFFF00 + 0x200 is 0x100, so the count now is smaller than it was at Open.
    clock.Advance(0x200);   // the tick count wraps meanwhile
    keyboard->Receive({0x90, 60, 1});
    port.Close();
    clock.Advance(1000);
    ASSERT_TRUE(port.Open(&owner));
    clock.Advance(7);
    keyboard->Receive({0x90, 61, 1});
    // The first session's event was not drained before Close and is gone after the reopening. The
    // remaining one reads 7, not 1007 or more, because the second Open set a new start time.
    const std::vector<MidiInEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].time, 7u);
}

TEST_F(MidiInPortTest, SecondOpenFailsAndKeepsTheOwner)
{
    NoticeCounter other;
    ASSERT_TRUE(port.Open(&owner));
    EXPECT_FALSE(port.Open(&other));
    EXPECT_EQ(port.GetOwner(), &owner);
    // The refused Open never reached the driver: the device has been opened once.
    EXPECT_EQ(keyboard->GetOpenCount(), 1);
    keyboard->Receive({0x90, 60, 1});
    EXPECT_EQ(Deliver(owner), 1);
    EXPECT_EQ(Deliver(other), 0);
    // Taking the input over: close, then open for the other owner.
    port.Close();
    ASSERT_TRUE(port.Open(&other));
    keyboard->Receive({0x90, 60, 1});
    EXPECT_EQ(Deliver(other), 1);
    EXPECT_EQ(Deliver(owner), 1);
}

TEST_F(MidiInPortTest, ConfiguredDeviceIsUsedForTheDefaultNumber)
{
    // Open without a device number asks this source. The event carries the number found, 1.
    port.SetSettingsSource([] { return 1; });
    ASSERT_TRUE(port.Open(&owner));
    EXPECT_EQ(keyboard->GetOpenDevice(), 1);
    keyboard->Receive({0x90, 60, 1});
    MidiInEvent e;
    ASSERT_TRUE(port.PopEvent(e));
    EXPECT_EQ(e.device, 1);
}

TEST_F(MidiInPortTest, OpenFailsWithoutDevicesOrWhenTheDeviceRefuses)
{
    auto none = std::make_shared<CFakeMidiInBackend>(0);
    CMidiInPort empty;
    empty.SetBackend(none, &clock);
    EXPECT_FALSE(empty.Open(&owner));
    EXPECT_FALSE(empty.IsOpen());

    keyboard->SetOpenFails(true);
    EXPECT_FALSE(port.Open(&owner));
    EXPECT_FALSE(port.IsOpen());
    // A failed Open must not leave the owner registered, and must leave the port ready for the
    // later attempt that succeeds.
    EXPECT_EQ(port.GetOwner(), nullptr);
    MidiInEvent e;
    EXPECT_FALSE(port.PopEvent(e));
    keyboard->SetOpenFails(false);
    EXPECT_TRUE(port.Open(&owner));
}

TEST_F(MidiInPortTest, NoticeArrivingAfterCloseFindsNothing)
{
    ASSERT_TRUE(port.Open(&owner));
    keyboard->Receive({0x90, 60, 1});
    // Close discards the stored events but cannot recall a notice already in Qt's queue. An owner
    // must therefore accept a notice for which PopEvent returns false.
    port.Close();
    EXPECT_FALSE(keyboard->IsDeviceOpen());
    EXPECT_EQ(Deliver(owner), 1);   // the notice was already on its way
    MidiInEvent e;
    EXPECT_FALSE(port.PopEvent(e));
    // A driver message after Close goes nowhere.
    keyboard->Receive({0x90, 60, 1});
    EXPECT_EQ(Deliver(owner), 1);
    EXPECT_FALSE(port.PopEvent(e));
}

TEST_F(MidiInPortTest, DestroyedOwnerGetsNoMoreNotices)
{
    // The owner lives on the heap so that it can be destroyed while the port is still open.
    auto gone = std::make_unique<NoticeCounter>();
    ASSERT_TRUE(port.Open(gone.get()));
    keyboard->Receive({0x90, 60, 1});
    gone.reset();   // Qt drops its pending notice
    keyboard->Receive({0x90, 61, 1});
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(port.GetOwner(), nullptr);
    // Storing does not depend on the owner: the event received after its destruction is kept too,
    // just without a notice.
    EXPECT_EQ(Drain().size(), 2u);
    port.Close();
}

// One producer thread and one consumer thread that share only the count:
// a producer that retries when the ring is full gets every event through
// once and in order, with the ring wrapping hundreds of times.
TEST_F(MidiInPortTest, ProducerAndConsumerThreadsPassEveryEventInOrder)
{
    MidiEventRing ring;
    constexpr uint32_t total = 200000;
    std::thread producer([&] {
        // A refused Push is repeated with the same i, so nothing is skipped. Time and message both
        // carry i, which would expose a half-written event; i stays below 2^24, so the shift loses
        // no bits.
        for (uint32_t i = 0; i < total; ++i)
            while (!ring.Push(MidiInEvent{0, i, 0x90 | (i << 8)}))
                std::this_thread::yield();
    });
    std::vector<MidiInEvent> received;
    received.reserve(total);
    MidiInEvent e;
    while (received.size() < total)
        if (ring.Pop(e))
            received.push_back(e);
    // Joining before the assertions matters: a failed ASSERT returns at once, and destroying a
    // thread that is still joinable ends the program.
    producer.join();
    for (uint32_t i = 0; i < total; ++i) {
        ASSERT_EQ(received[i].time, i);
        ASSERT_EQ(received[i].message, 0x90 | (i << 8));
    }
    EXPECT_EQ(ring.GetCount(), 0u);
}

}  // namespace
