import QtQml

// Looks up the panel's keyboard shortcuts by id in the model's shortcut table, for the key
// bindings and for the texts that show them ("Ctrl+Shift+R" on Linux).
QtObject {
    id: keys

    required property var entries

    // The entry with this id; an id that is not in the table is a mistake in the views.
    function entry(id) {
        for (let i = 0; i < entries.count; ++i) {
            const candidate = entries.get(i)
            if (candidate.id === id)
                return candidate
        }
        return null
    }
    function has(id) { return entry(id) !== null }
    // What a Shortcut binds, e.g. "Ctrl+Shift+U".
    function sequence(id) {
        const found = entry(id)
        if (!found)
            console.error("Unknown shortcut id: " + id)
        return found ? found.portableText : ""
    }
    // The combination as the desktop writes it.
    function text(id) {
        const found = entry(id)
        if (!found)
            console.error("Unknown shortcut id: " + id)
        return found ? found.nativeText : ""
    }
}
