// The game state shared across scenes for the whole run: the selected level and
// weapon and the start-up constants. Never persisted and never reset by the game;
// one copy per engine thread, since parallel simulations run one world a thread.
// Depends on nothing.
#pragma once

struct KTQ_Constants {
    KTQ_Constants() = delete;  // static state only

    static inline thread_local int CurrentlySelectedLevel = 0;
    static inline thread_local int CurrenlySelectedObject = 0;
    static inline thread_local int InitialCoins = 300;
    static inline thread_local int InitiallyUnlockedLevel = 0;
    static inline thread_local bool testMode = true;
    static inline thread_local bool OpenLevelsmenu = false;
    static inline thread_local int NumberOfEnvieroment = 4;
};
