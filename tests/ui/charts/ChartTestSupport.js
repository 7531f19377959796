.pragma library

// Every item below `root` (visual children, depth first) whose objectName is `name`.
function findAll(root, name) {
    const found = []
    const visit = function (item) {
        if (!item)
            return
        if (item.objectName === name)
            found.push(item)
        const kids = item.children || []
        for (let i = 0; i < kids.length; ++i)
            visit(kids[i])
    }
    visit(root)
    return found
}

function texts(items) {
    return items.map(function (item) { return item.text })
}
