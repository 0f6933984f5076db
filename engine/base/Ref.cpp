/*
 * Counts references and destroys an object when its last one goes. The pool takes over a reference
 * without adding one, so an object added twice is released twice.
 */
#include "engine/base/Ref.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace ferry {

Ref::~Ref() = default;

void Ref::retain() { ++m_refCount; }

void Ref::release() {
    assert(m_refCount > 0);
    // The object may be gone after this, so no member may be touched below.
    if (--m_refCount == 0) delete this;
}

Ref* Ref::autorelease() {
    ReleasePool::getInstance()->add(this);
    return this;
}

ReleasePool* ReleasePool::getInstance() {
    static ReleasePool pool;
    return &pool;
}

void ReleasePool::add(Ref* object) { m_objects.push_back(object); }

void ReleasePool::drain() {
    // Releasing can destroy objects whose destructors autorelease others; keep going until empty.
    while (!m_objects.empty()) {
        // Swapping keeps the loop valid when a destructor calls add(), which then fills the
        // emptied list for the next round.
        std::vector<Ref*> batch;
        batch.swap(m_objects);
        for (Ref* object : batch) object->release();
    }
}

bool ReleasePool::contains(const Ref* object) const {
    return std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end();
}

}  // namespace ferry
