/*
 * Keeps the process-wide phase of the program's end, who asked for it, and a stop flag worked out
 * from the phase. Phase changes go through moveTo so that the flag follows; only Reset steps back.
 */
#include "core/program/ProgramEnd.h"

namespace {

std::atomic<ProgramEnd::Phase> phase = ProgramEnd::Phase::Running;
std::atomic<ProgramEnd::Asker> asker = ProgramEnd::Asker::Nobody;
// The phase from TearingDown on, as workers take a stop flag.
std::atomic_bool exiting = false;

void moveTo(ProgramEnd::Phase next)
{
    phase = next;
    exiting = next >= ProgramEnd::Phase::TearingDown;
}

} // namespace

ProgramEnd::Phase ProgramEnd::Current()
{
    return phase.load();
}

ProgramEnd::Asker ProgramEnd::WhoAsked()
{
    return asker.load();
}

bool ProgramEnd::Ask(Asker who)
{
    const Asker before = asker.load();
    // The asker is settled before the phase is looked at, so a signal during TearingDown still
    // replaces the person, and MayAskThePerson then turns from true to false.
    if (before == Asker::Nobody || who == Asker::Signal || (who == Asker::Person && before != Asker::Signal))
        asker = who;
    if (Current() != Phase::Running)
        return false;
    moveTo(Phase::EndAsked);
    return true;
}

void ProgramEnd::BeginTearDown()
{
    // A late call must not pull TornDown back.
    if (Current() < Phase::TearingDown)
        moveTo(Phase::TearingDown);
}

void ProgramEnd::EndTearDown()
{
    if (Current() < Phase::TornDown)
        moveTo(Phase::TornDown);
}

void ProgramEnd::End()
{
    moveTo(Phase::Ended);
}

void ProgramEnd::Reset()
{
    asker = Asker::Nobody;
    moveTo(Phase::Running);
}

bool ProgramEnd::MayAskThePerson()
{
    switch (Current()) {
    case Phase::Running:
        return true;
    case Phase::TearingDown:
        return WhoAsked() == Asker::Person;
    default:
        return false;
    }
}

bool IsAppExiting()
{
    return exiting.load();
}

const std::atomic_bool *AppExitingFlag()
{
    return &exiting;
}
