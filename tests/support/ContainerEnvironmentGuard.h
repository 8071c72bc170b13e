#pragma once
// Elements read their staves through the containers, as in the program,
// while the guard lives; afterwards the defaults answer again. Tests of
// drawn or hit-tested scores need it: without it every element believes it
// stands in a lone staff at the origin.
#include "model/containers/ContainerEnvironment.h"
#include "model/elements/ChordEnvironment.h"
#include "model/elements/ItemEnvironment.h"
#include "model/signs/SignEnvironment.h"

class ContainerEnvironmentGuard {
public:
    ContainerEnvironmentGuard() { InstallContainerEnvironment(); }
    ~ContainerEnvironmentGuard()
    {
        SetItemEnvironment(nullptr);
        SetSignEnvironment(nullptr);
        SetChordEnvironment(nullptr);
    }
    ContainerEnvironmentGuard(const ContainerEnvironmentGuard&) = delete;
    ContainerEnvironmentGuard& operator=(const ContainerEnvironmentGuard&) = delete;
};
