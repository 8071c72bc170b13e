/*
 * Runs each melody on its own thread and keeps the thread objects in one process-wide list under a
 * mutex. Ended threads are joined when the next melody starts or the count is asked for, the
 * others when everything is stopped. One stop signal serves all the melodies; it is cleared at
 * each start.
 */
#include "sound/core/TestMelodies.h"

#include "sound/core/MidiOutPort.h"
#include "sound/core/StopSignal.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace {

struct MelodyThread {
    std::thread thread;
    std::atomic<bool> finished{false};
};

struct MelodyThreads {
    std::mutex mutex;
    std::list<std::unique_ptr<MelodyThread>> threads;
    CStopSignal stop;

    // Joins the threads that have ended; the lock is held.
    void Reap()
    {
        for (auto it = threads.begin(); it != threads.end();) {
            if ((*it)->finished) {
                (*it)->thread.join();
                it = threads.erase(it);
            } else {
                ++it;
            }
        }
    }
};

MelodyThreads& Threads()
{
    static MelodyThreads threads;
    return threads;
}

}  // namespace

void StartTestMelody(CMidiOutPort* port, TestMelodyRequest request, std::function<void()> done)
{
    MelodyThreads& all = Threads();
    std::lock_guard lock(all.mutex);
    all.Reap();
    all.stop.Clear();
    auto entry = std::make_unique<MelodyThread>();
    // The raw pointer stays valid after the entry moves into the list, since only the unique_ptr
    // moves and the entry is destroyed only after its thread is joined.
    MelodyThread* self = entry.get();
    entry->thread = std::thread([port, request = std::move(request), done = std::move(done), self, &all] {
        if (port && !all.stop.IsRaised()) {
            port->ProgramChange(request.programChannel, request.program);
            port->SetVolume(request.channel, request.mainVolume);
            port->PlayMelodyString(request.channel, request.velocity, request.basePitch, request.melody, &all.stop);
        }
        if (done)
            done();
        // Set last, so that the join in Reap, which holds the mutex, does not have to wait for the
        // melody or the callback.
        self->finished = true;
    });
    all.threads.push_back(std::move(entry));
}

void StopAllTestMelodies()
{
    MelodyThreads& all = Threads();
    std::list<std::unique_ptr<MelodyThread>> threads;
    {
        std::lock_guard lock(all.mutex);
        all.stop.Raise();
        // The list is taken out so that the joins run without the mutex; a callback that asks for
        // the thread count could otherwise deadlock.
        threads.swap(all.threads);
    }
    for (auto& t : threads)
        if (t->thread.joinable())
            t->thread.join();
}

int TestMelodyThreadCount()
{
    MelodyThreads& all = Threads();
    std::lock_guard lock(all.mutex);
    all.Reap();
    return int(all.threads.size());
}
