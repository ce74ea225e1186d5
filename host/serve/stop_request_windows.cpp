#include "stop_request.hpp"

#include <windows.h>

namespace veloxa::serve {

namespace {

HANDLE stopEvent = nullptr;

// Runs on a thread of its own; returning TRUE keeps the default handler from ending the
// process, which waitForStopRequest then ends in order.
BOOL WINAPI onConsoleControl(DWORD) {
    SetEvent(stopEvent);
    return TRUE;
}

} // namespace

void holdStopRequests() {
    stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

void waitForStopRequest() {
    WaitForSingleObject(stopEvent, INFINITE);
}

} // namespace veloxa::serve
