// The sound sets a player can choose: hit samples with their gains, result music elements.

// Evens out the samples' loudness.
export const HIT_GAIN = { phigros: 1.0, air: 1.45, ice: 0.37, skeai: 0.86, milthm: 0.45 };

// Result music key → id of its media element.
export const END_MAP = { milthm: 'endMilthm', skeai: 'endSkeai', phigros: 'endPhigros' };
