#pragma once

// Defines the getter and the setter of an observable field. The setter stores and notifies only
// when the value changes, and is private: the area that owns the field writes it. The matching
// Q_PROPERTY and NOTIFY signal are spelled out in the class, where moc can see them.
#define CELLARIX_STATE(Type, name, setter)                                                         \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return m_##name;                                                                           \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    void setter(const Type& value) {                                                               \
        if (m_##name == value)                                                                     \
            return;                                                                                \
        m_##name = value;                                                                          \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
    Type m_##name

// The same for a field a person edits in a view: the setter is public (and the property WRITE).
#define CELLARIX_EDITABLE(Type, name, setter)                                                      \
public:                                                                                            \
    const Type& name() const {                                                                     \
        return m_##name;                                                                           \
    }                                                                                              \
    void setter(const Type& value) {                                                               \
        if (m_##name == value)                                                                     \
            return;                                                                                \
        m_##name = value;                                                                          \
        Q_EMIT name##Changed();                                                                    \
    }                                                                                              \
                                                                                                   \
private:                                                                                           \
    Type m_##name
