#pragma once

namespace veloxa::serve {

// Makes the stop request (Ctrl+C, a termination signal or the console closing) wait for
// waitForStopRequest instead of ending the process. Called before any thread starts.
void holdStopRequests();

// Returns once a stop was requested.
void waitForStopRequest();

} // namespace veloxa::serve
