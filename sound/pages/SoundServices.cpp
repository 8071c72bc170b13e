#include "sound/pages/SoundServices.h"

SoundServices& GetSoundServices()
{
    static SoundServices services;
    if (services.refresh)
        services.refresh(services);
    return services;
}

std::string CurrentTestMelody()
{
    const SoundServices& s = GetSoundServices();
    return s.testMelody ? *s.testMelody : std::string("8ceg4C");
}
