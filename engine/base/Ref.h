// Ref: intrusive reference counting for every engine object, and the release pool.
//
// An object starts with one reference owned by its creator. create() functions hand that reference to the
// release pool (autorelease), which drops it after the current frame; whoever wants to keep the object longer
// (a parent node, a retained list, an action) retains it. This matches the way scene trees own their nodes
// and lets game code hold plain, non-owning pointers to children.
#pragma once

#include <cstdint>
#include <vector>

namespace ferry {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref();

    void retain();
    void release();             // destroys the object when the count reaches zero
    Ref* autorelease();         // hands one reference to the release pool
    uint32_t getReferenceCount() const { return m_refCount; }

protected:
    Ref() = default;

private:
    uint32_t m_refCount = 1;
};

// Objects handed over with autorelease() lose that reference when the pool is drained (after each frame).
class ReleasePool {
public:
    static ReleasePool* getInstance();
    void add(Ref* object);
    void drain();               // releases everything added so far, including objects added while draining
    bool contains(const Ref* object) const;

private:
    std::vector<Ref*> m_objects;
};

// Smart holder for a retained reference (for engine internals and tests).
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : m_p(p) { if (m_p) m_p->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.m_p) {}
    RefPtr(RefPtr&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    ~RefPtr() { if (m_p) m_p->release(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(m_p, o.m_p); return *this; }
    T* get() const { return m_p; }
    T* operator->() const { return m_p; }
    T& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const RefPtr& o) const { return m_p == o.m_p; }
private:
    T* m_p = nullptr;
};

}  // namespace ferry

// The create() pattern: allocate without throwing, run init(), hand to the pool, or destroy and return null.
#define FERRY_CREATE_FUNC(T)                       \
    static T* create() {                           \
        T* object = new (std::nothrow) T();        \
        if (object && object->init()) {            \
            object->autorelease();                 \
            return object;                         \
        }                                          \
        delete object;                             \
        return nullptr;                            \
    }
