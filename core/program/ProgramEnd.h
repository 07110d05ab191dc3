#pragma once

#include <atomic>

// The end of the browser program, one phase for the whole process, with who
// asked for it. The main frame's close moves it on; everything else only
// reads it, worker threads too.
//
//   Running      the program runs; the person may be asked anything.
//   EndAsked     the end waits: for the handlers that opened a box, a dialog
//                or a pump to return, or for the start to be done. Every
//                modal dialog that opens is ended: nobody may be asked.
//   TearingDown  the close saves, closes the windows and ends the workers.
//                Only the person who asked may be asked, and only by the
//                close's own box (what to do about a refused save); boxes
//                other parts post to the frame are dropped (IsAppExiting).
//   TornDown     the close's steps are done: the frame goes once its workers
//                have ended.
//   Ended        the main loop ends: nothing pumps events any more.
//
// The launcher, a program of its own, keeps its own end: it outlives the
// browser's and serves the closing browser's last commands.
class ProgramEnd
{
public:
    enum class Phase : int { Running, EndAsked, TearingDown, TornDown, Ended };
    // Who asked for the end: the person (Exit, the window's close, Restart,
    // Repair), the program itself (message 2008), a signal or the desktop's
    // logout, the launcher over the link, a timer (auto-exit).
    enum class Asker : int { Nobody, Person, Program, Signal, Launcher, Timer };

    static Phase Current();
    static Asker WhoAsked();

    // Notes who asks; from Running the phase becomes EndAsked. A signal
    // takes over from whoever asked before (a logout waits for no answer);
    // the person takes over from anyone but a signal. True for the first
    // request of the run.
    static bool Ask(Asker who);
    // The close's steps begin, and end.
    static void BeginTearDown();
    static void EndTearDown();
    // The main loop ends.
    static void End();
    // Back to running with nobody having asked: a process that builds its
    // main frame again.
    static void Reset();

    // The answer to "may this step show the person a box?".
    static bool MayAskThePerson();
    // Asked, or further on.
    static bool IsEnding() { return Current() != Phase::Running; }
    // While the end waits, the modal dialogs that open are ended.
    static bool IsWaiting() { return Current() == Phase::EndAsked; }
    // The close's steps run: the frame's destruction waits for them.
    static bool IsTearingDown() { return Current() == Phase::TearingDown; }
    static bool IsEnded() { return Current() == Phase::Ended; }
};

// The close has begun to tear the program down, or is further on.
bool IsAppExiting();
// The same for workers that stop when it is set (a feed fetch).
const std::atomic_bool *AppExitingFlag();
