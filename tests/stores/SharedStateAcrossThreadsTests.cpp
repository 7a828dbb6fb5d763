#include "stores/StoresFixture.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

// Values that a progress window's worker and the message thread both reach. These tests are
// for ThreadSanitizer (scripts/test.sh runs them in its tree only): a value that one side
// changes and the other reads without a common lock or an atomic is reported there, and any
// report fails the test.
//
// The two sides take turns through flags stored and loaded with relaxed order. Those order the
// steps in time but synchronise nothing, so that, as between the page and a worker in the
// program, only the shared value connects the threads: the detector finds an unsynchronised
// pair on every run, not only when the threads happen to meet. (A page that kept reading while
// the worker worked was tried: the detector missed the pair.)
namespace
{
    /** Waits, within a minute, for the other side to set the flag; false when it never did. */
    bool waitForAcrossThreadsStep (const std::atomic<bool>& step)
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes (1);

        while (! step.load (std::memory_order_relaxed))
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;

            std::this_thread::yield();
        }

        return true;
    }

    /** The worker's side: waits for the message thread's step (when given), runs the work,
        then sets done. Joined when it goes, whatever the test's outcome. */
    class AcrossThreadsWorker
    {
    public:
        AcrossThreadsWorker (const std::atomic<bool>* after, std::function<void()> work)
            : thread ([this, after, work = std::move (work)]
              {
                  started = after == nullptr || waitForAcrossThreadsStep (*after);

                  if (started)
                      work();

                  done.store (true, std::memory_order_relaxed);
              })
        {
        }

        ~AcrossThreadsWorker()   { join(); }

        void join()   { if (thread.joinable()) thread.join(); }

        std::atomic<bool> done { false };
        bool started = false;   ///< read only after join()

    private:
        std::thread thread;
    };
}

using SharedStateAcrossThreads = StoresTest;

TEST_F (SharedStateAcrossThreads, ThePagePaintsTheSelectedIRRowTheImportsDuplicateRemovalLowered)
{
    const auto keep = volume->addIR ("Keep", 1, 0.3, 1);
    const auto other = volume->addIR ("Other", 1, 0.3, 2);
    juce::MemoryBlock keepBytes;
    ASSERT_TRUE (keep.loadFileAsData (keepBytes));

    // Three older copies of the IR being imported, two of them above the previewed row.
    juce::Array<juce::File> listed;

    for (const auto* name : { "Copy1", "Copy2", "Other", "Copy3" })
    {
        const auto file = volume->getIRFolder().getChildFile (juce::String (name) + ".hrir");

        if (file != other)
        {
            ASSERT_TRUE (file.replaceWithData (keepBytes.getData(), keepBytes.getSize()));
        }

        listed.add (file);
    }

    disk().loadIRList (listed);
    auto* constants = ConstVar::getInstance();
    std::atomic<bool> previewed { false };

    // The worker appends the new IR and removes its duplicates, as an import does once the
    // file is on the pedal.
    AcrossThreadsWorker worker (&previewed, [keep] { disk().addIR (keep); });

    // The page previews "Other" under the list lock...
    {
        const juce::ScopedLock sl (disk().irListLock);
        constants->selectedIRRow = 2;
    }

    previewed.store (true, std::memory_order_relaxed);

    // ...and paints once the worker is through, reading the row without the lock: this read is
    // the pair the detector is to see. The relaxed flag orders nothing, so the value it reads
    // may still be the old one; the verdict takes the row after the join, which does.
    const auto workerDone = waitForAcrossThreadsStep (worker.done);
    const int rowPainted = constants->selectedIRRow;
    SCOPED_TRACE ("the page painted row " + std::to_string (rowPainted));
    worker.join();

    ASSERT_TRUE (workerDone);
    ASSERT_TRUE (worker.started);
    EXPECT_EQ (constants->selectedIRRow, 0);

    IRInfo first;
    ASSERT_TRUE (disk().getIR (0, first));
    EXPECT_EQ (first.name, "Other");
    EXPECT_EQ (disk().getNumIRs(), 2);
}

TEST_F (SharedStateAcrossThreads, TheMessageThreadClearsTheRecordsJustAfterTheWorkersRelinkReadTheBankState)
{
    // The volume's records, not yet read from a bank.
    const auto hall = volume->addIR ("Hall", 2, 0.3, 1);
    presets().storeRecord (0, PedalVolume::makeRecord ("Preset", hall));

    bool relinked = false;
    AcrossThreadsWorker worker (nullptr, [&relinked, hall] { relinked = presets().relinkPresetsToIR (hall); });

    // The volume goes as soon as the relink is through: the records are zeroed. (The program
    // holds this change back while a worker runs; the value stays sound without that.)
    const auto workerDone = waitForAcrossThreadsStep (worker.done);
    presets().clearRecords();
    worker.join();

    ASSERT_TRUE (workerDone);
    ASSERT_TRUE (worker.started);

    // Nothing of the pedal's was there to relink, and nothing was written.
    EXPECT_TRUE (relinked);
    EXPECT_FALSE (presets().isBankLoaded());
    EXPECT_EQ (presets().copyRecord (0).getNameText(), "");
    EXPECT_FALSE (volume->getSysFile ("PresetA.bin").exists());
    EXPECT_FALSE (volume->getSysFile ("PresetB.bin").exists());
}
