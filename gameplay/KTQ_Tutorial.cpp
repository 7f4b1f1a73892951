// See KTQ_Tutorial.h.
#include "gameplay/KTQ_Tutorial.h"

#include "core/KTQ_Constants.h"

// Times a held jump in level index 0: the press starts a named routine, and a release before its
// wait ends stops it by that name, keeping the prompt.
void KTQ_Tutorial::Start() {
    if (KTQ_Constants::CurrentlySelectedLevel > 0) gameObject()->SetActive(false);
}

void KTQ_Tutorial::JumpStart() {
    if (gameObject()->activeInHierarchy()) StartCoroutine("jumping", jumping());
}

void KTQ_Tutorial::JumpEnd() {
    if (gameObject()->activeInHierarchy()) StopCoroutine("jumping");
}

eng::Routine KTQ_Tutorial::jumping() {
    co_await eng::WaitForSeconds(LongjumpWait);
    if (eng::GameObject* prompt = longJump.Get()) prompt->SetActive(false);
}
