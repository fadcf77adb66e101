#pragma once

// The elevation and firewall checks of the join; returns how many checks ran and how many failed.
struct JoinCheckCount {
    int checks = 0;
    int failures = 0;
};
JoinCheckCount runJoinCheckTests();
