// Level definitions: the designer-authored data asset of one level (enemy tuning,
// mission requirements, pickup chance and the waves) and its wave records, plus the
// flip-mission record kept beside them. Shared read-only once loaded.
// Depends on engine/Reflect.h and engine/GameObject.h (enemy templates are references to template roots).
#pragma once
#include <vector>

#include "engine/GameObject.h"
#include "engine/Reflect.h"

// One wave of a level: how many enemies, how many alive at once, its delays and,
// when UseDefaultValues is false, its own health and damage.
struct WaveSetup {
    int TotalNumberOfEnemiesToSpawn = 0;
    int NumberOfActiveEnemiesAtTheTime = 0;
    int DelayBeforeSpawningStart = 0;
    int timeDelayBetweenSpawning = 0;
    bool UseDefaultValues = true;
    int _EnemyHealth = 100;
    int _DamageOnPlayerPerShoot = 1;
    std::vector<eng::Ref<eng::GameObject>> NPCSToSpawn;

    static void Describe(eng::Fields<WaveSetup>& f) {
        f.Add("TotalNumberOfEnemiesToSpawn", &WaveSetup::TotalNumberOfEnemiesToSpawn);
        f.Add("NumberOfActiveEnemiesAtTheTime", &WaveSetup::NumberOfActiveEnemiesAtTheTime);
        f.Add("DelayBeforeSpawningStart", &WaveSetup::DelayBeforeSpawningStart);
        f.Add("timeDelayBetweenSpawning", &WaveSetup::timeDelayBetweenSpawning);
        f.Add("UseDefaultValues", &WaveSetup::UseDefaultValues);
        f.Add("_EnemyHealth", &WaveSetup::_EnemyHealth);
        f.Add("_DamageOnPlayerPerShoot", &WaveSetup::_DamageOnPlayerPerShoot);
        f.Add("NPCSToSpawn", &WaveSetup::NPCSToSpawn);
    }
};

// The definition of one level, a data asset (components hold it as
// eng::AssetRef<KTQ_LevelInfo>). Nothing writes to it at run time.
struct KTQ_LevelInfo {
    int EnemyHealth = 100;
    int AttackRange = 30;
    int ShootRange = 15;
    int DamageOnPlayerPerShoot = 1;
    int HeadShortsRequired = 0;
    int FinshInTimeRequired = 0;
    int WeaponSpawnPosibillity = 30;
    float WeaponStayTime = 4.0f;
    bool UseDefaultEnemies = false;
    std::vector<eng::Ref<eng::GameObject>> DefaultNPCSToSpawn;
    std::vector<WaveSetup> WaveSetups;

    static void Describe(eng::Fields<KTQ_LevelInfo>& f) {
        f.Add("EnemyHealth", &KTQ_LevelInfo::EnemyHealth);
        f.Add("AttackRange", &KTQ_LevelInfo::AttackRange);
        f.Add("ShootRange", &KTQ_LevelInfo::ShootRange);
        f.Add("DamageOnPlayerPerShoot", &KTQ_LevelInfo::DamageOnPlayerPerShoot);
        f.Add("HeadShortsRequired", &KTQ_LevelInfo::HeadShortsRequired);
        f.Add("FinshInTimeRequired", &KTQ_LevelInfo::FinshInTimeRequired);
        f.Add("WeaponSpawnPosibillity", &KTQ_LevelInfo::WeaponSpawnPosibillity);
        f.Add("WeaponStayTime", &KTQ_LevelInfo::WeaponStayTime);
        f.Add("UseDefaultEnemies", &KTQ_LevelInfo::UseDefaultEnemies);
        f.Add("DefaultNPCSToSpawn", &KTQ_LevelInfo::DefaultNPCSToSpawn);
        f.Add("WaveSetups", &KTQ_LevelInfo::WaveSetups);
    }
};

// Mission switches, statuses and limits of a flip-stunt mission kind. The game
// keeps the record's shape for its data; nothing in the game creates, reads or
// writes one.
struct SerielisedLevelDataHolder {
    bool MissionFrontFlipCount = false;
    bool MissionBackFlipCount = false;
    bool MissionFinishInTime = false;
    bool MissionNetroTime = false;
    bool MissionSoarTime = false;
    bool OtherMission = false;
    bool MissionFrontFlipCountStatus = false;
    bool MissionBackFlipCountStatus = false;
    bool MissionFinishInTimeStatus = false;
    bool MissionNetroTimeStatus = false;
    bool MissionSoarTimeStatus = false;
    bool OtherMissionStatus = false;
    int NumberOfFrontFlip = 3;
    float AngleFrontFlip = 720;
    int NumberOfBackFlip = 3;
    float AngleBackFlip = 720;
    float FinishInTime = 60;
    float NetroTime = 2;
    float SoarTime = 3;

    static void Describe(eng::Fields<SerielisedLevelDataHolder>& f) {
        using S = SerielisedLevelDataHolder;
        f.Add("MissionFrontFlipCount", &S::MissionFrontFlipCount);
        f.Add("MissionBackFlipCount", &S::MissionBackFlipCount);
        f.Add("MissionFinishInTime", &S::MissionFinishInTime);
        f.Add("MissionNetroTime", &S::MissionNetroTime);
        f.Add("MissionSoarTime", &S::MissionSoarTime);
        f.Add("OtherMission", &S::OtherMission);
        f.Add("MissionFrontFlipCountStatus", &S::MissionFrontFlipCountStatus);
        f.Add("MissionBackFlipCountStatus", &S::MissionBackFlipCountStatus);
        f.Add("MissionFinishInTimeStatus", &S::MissionFinishInTimeStatus);
        f.Add("MissionNetroTimeStatus", &S::MissionNetroTimeStatus);
        f.Add("MissionSoarTimeStatus", &S::MissionSoarTimeStatus);
        f.Add("OtherMissionStatus", &S::OtherMissionStatus);
        f.Add("NumberOfFrontFlip", &S::NumberOfFrontFlip);
        f.Add("AngleFrontFlip", &S::AngleFrontFlip);
        f.Add("NumberOfBackFlip", &S::NumberOfBackFlip);
        f.Add("AngleBackFlip", &S::AngleBackFlip);
        f.Add("FinishInTime", &S::FinishInTime);
        f.Add("NetroTime", &S::NetroTime);
        f.Add("SoarTime", &S::SoarTime);
    }
};
