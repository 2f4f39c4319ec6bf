/*
 * Each method makes at most one call through the host's table, passing the host object and the tag
 * given at construction. Plain notices share one entry by way of send; parameter values and MIDI
 * have entries of their own.
 */
#include "fl/fl_host_command.h"

#include "fl/param_values.h"

#include <limits>

namespace varno {

std::intptr_t FLHostCommand::send(FLPHostMessage id, std::intptr_t index, std::intptr_t value) {
    return flHost.table->sendToHost(&flHost, hostTag, static_cast<int>(id), index, value);
}

void FLHostCommand::paramAutomate(int index, float) {
    // The value has just been stored, and a report in float precision would not read back as it.
    if (index < 0 || index >= effect.numParams())
        return;
    // A float parameter at 0.5 goes out as 0x3F000000, its bit pattern, and a switch as 0 or 1.
    flHost.table->reportParamValue(&flHost, hostTag, index, hostValueOf(effect.param(index)));
}

bool FLHostCommand::notifyResized() {
    send(FLPHostMessage::editorResized, 0, 0);
    return true;
}

void FLHostCommand::setPresetCount(int count) {
    send(FLPHostMessage::setPresetCount, 0, count);
}

void FLHostCommand::announceMIDIIn() {
    send(FLPHostMessage::announceMIDIIn, 0, 1);
}

void FLHostCommand::startupNotice() {
    send(FLPHostMessage::startupNotice, 0, 0);
}

void FLHostCommand::announceMIDIOut() {
    send(FLPHostMessage::announceMIDIOut, 0, 0);
}

void FLHostCommand::getHostTime(double* first, double* second) {
    *first = *second = std::numeric_limits<double>::quiet_NaN();
    // The host writes into this member through the pointer sent below, so it is zeroed first: an
    // unanswered query then yields zeros rather than the previous answer.
    hostTime[0] = hostTime[1] = 0;
    send(FLPHostMessage::getHostTime, hostTimeQuery, reinterpret_cast<std::intptr_t>(hostTime));
    *first = hostTime[0];
    *second = hostTime[1];
}

void FLHostCommand::setLatency(int samples) {
    send(FLPHostMessage::setLatency, 0, samples);
}

void FLHostCommand::sendMIDIOut(int packedMessage) {
    flHost.table->sendMIDIToHost(&flHost, hostTag, packedMessage);
}

} // namespace varno
