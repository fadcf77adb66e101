#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QObject>
#include <QSet>
#include <QtGlobal>

// Qt's table of object hooks, the ones an object inspector installs: every QObject made and destroyed is told.
extern "C" Q_DECL_IMPORT quintptr qtHookData[];

namespace kivo::test {

// The objects made while a census lives and not destroyed since, whatever owns them or not: an object that nothing
// owns any more (no parent, no scene, no pointer) is still counted, where a search through the object tree never
// finds it. One census at a time.
class ObjectCensus {
public:
    ObjectCensus() {
        QMutexLocker lock(&mutex());
        Q_ASSERT(qtHookData[kVersion] >= 1 && !qtHookData[kAdd] && !qtHookData[kRemove]);
        live().clear();
        qtHookData[kAdd] = reinterpret_cast<quintptr>(&added);
        qtHookData[kRemove] = reinterpret_cast<quintptr>(&removed);
    }
    ~ObjectCensus() {
        QMutexLocker lock(&mutex());
        qtHookData[kAdd] = 0;
        qtHookData[kRemove] = 0;
        live().clear();
    }
    ObjectCensus(const ObjectCensus &) = delete;
    ObjectCensus &operator=(const ObjectCensus &) = delete;

    // How many of them are a T now.
    template <typename T> int alive() const {
        QMutexLocker lock(&mutex());
        int count = 0;
        for (QObject *object : std::as_const(live()))
            count += qobject_cast<T *>(object) != nullptr;
        return count;
    }

private:
    // The hook table's places (its version 3, Qt 6).
    static constexpr int kVersion = 0;
    static constexpr int kAdd = 3;
    static constexpr int kRemove = 4;

    static void added(QObject *object) {
        QMutexLocker lock(&mutex());
        live().insert(object);
    }
    static void removed(QObject *object) {
        QMutexLocker lock(&mutex());
        live().remove(object);
    }
    static QSet<QObject *> &live() {
        static QSet<QObject *> objects;
        return objects;
    }
    static QMutex &mutex() {
        static QMutex lock;
        return lock;
    }
};

} // namespace kivo::test
