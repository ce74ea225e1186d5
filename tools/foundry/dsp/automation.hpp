// A parameter that changes over time the way an audio graph's automation does: a set holds
// its value from its time on, a linear ramp draws a straight line from the previous point and
// an exponential ramp follows v1 * (v2 / v1)^((t - t1) / (t2 - t1)) from the previous point.
#pragma once

#include <vector>

namespace foundry::dsp {

enum class RampKind { Set, Linear, Exponential };

struct AutomationPoint {
    double t = 0; // seconds from the start of the sound
    double v = 0;
    RampKind kind = RampKind::Set;
};

struct Automation {
    double initial = 0;                  // value before the first point
    std::vector<AutomationPoint> points; // in time order
};

Automation startAt(double value);
Automation& set(Automation& a, double t, double v);
Automation& linearTo(Automation& a, double t, double v);
Automation& exponentialTo(Automation& a, double t, double v);

// Value at time t (seconds from the start of the sound).
double valueAt(const Automation& a, double t);

// Fills out[i] with the value at (first + i) / rate seconds.
void renderAutomation(const Automation& a, double rate, long first, int n, float* out);

} // namespace foundry::dsp
