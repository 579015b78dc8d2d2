// Plans the touch drags that put a puzzle together, from what the game's
// dump shows (the same plan as the desktop end-to-end test's): the picture
// grows around the largest joined group (at the screen's centre while nothing
// is joined); loose pieces lying where the picture goes are moved aside first.

const box = (x0, y0, x1, y1) => ({ x0, y0, x1, y1 });
const contains = (b, p) => p.x >= b.x0 && p.x <= b.x1 && p.y >= b.y0 && p.y <= b.y1;
const overlaps = (a, b) => a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
const grown = (b, m) => box(b.x0 - m, b.y0 - m, b.x1 + m, b.y1 + m);

// World ↔ screen pixels (origin bottom left) from the dump's camera.
export function view(d) {
  const upp = (2 * d.camera.size) / d.screen.height;
  const [cx, cy] = d.camera.position;
  return {
    toScreen: (w) => ({ x: (w.x - cx) / upp + d.screen.width / 2, y: (w.y - cy) / upp + d.screen.height / 2 }),
    toWorld: (s) => ({ x: (s.x - d.screen.width / 2) * upp + cx, y: (s.y - d.screen.height / 2) * upp + cy }),
  };
}

export function joinedPieces(d) {
  return (d.pieces || []).filter((p) => p.joins.some(Boolean)).length;
}

// Drags ({from, to} in screen pixels) for this round, at most maxDrags.
export function planDrags(d, maxDrags = 40) {
  const v = view(d);
  const pieces = d.pieces.map((p) => ({
    row: p.row, col: p.col, order: p.order, joins: p.joins,
    pos: { x: p.position[0], y: p.position[1] },
    half: { x: (p.body_world[2] - p.body_world[0]) / 2, y: (p.body_world[3] - p.body_world[1]) / 2 },
  }));
  if (!pieces.length) return [];
  let cols = 0, rows = 0, top = 0;
  for (const p of pieces) {
    cols = Math.max(cols, p.col + 1);
    rows = Math.max(rows, p.row + 1);
    top = Math.max(top, p.order);
  }
  const cell = { x: pieces[0].half.x * 2, y: pieces[0].half.y * 2 };
  const tab = Math.min(cell.x, cell.y) * 0.35;
  const group = pieces.map((_, i) => i);
  const find = (i) => {
    while (group[i] !== i) i = group[i] = group[group[i]];
    return i;
  };
  const unite = (a, b) => { group[find(a)] = find(b); };
  const groupSize = (i) => pieces.filter((_, j) => find(j) === find(i)).length;
  const index = (r, c) => pieces.findIndex((p) => p.row === r && p.col === c);
  const neighbour = (i, side) => {
    const dr = [-1, 1, 0, 0], dc = [0, 0, -1, 1];
    return index(pieces[i].row + dr[side], pieces[i].col + dc[side]);
  };
  pieces.forEach((p, i) => {
    for (let side = 0; side < 4; ++side)
      if (p.joins[side]) {
        const j = neighbour(i, side);
        if (j >= 0) unite(i, j);
      }
  });
  const buttons = (d.ui || []).filter((e) => e.active && e.kind === 'button')
    .map((e) => box(...e.rect));
  const offset = (i) => ({ x: pieces[i].col * cell.x, y: -pieces[i].row * cell.y });
  const body = (i) => {
    const p = pieces[i];
    return box(p.pos.x - p.half.x, p.pos.y - p.half.y, p.pos.x + p.half.x, p.pos.y + p.half.y);
  };
  const onScreenAndFree = (s) => s.x >= 8 && s.y >= 8 && s.x <= d.screen.width - 8 &&
    s.y <= d.screen.height - 8 && !buttons.some((b) => contains(grown(b, 4), s));
  const pressPoint = (i) => {
    const b = body(i);
    for (let k = 0; k < 25; ++k) {
      const fx = k === 0 ? 0.5 : 0.15 + 0.175 * ((k - 1) % 5);
      const fy = k === 0 ? 0.5 : 0.15 + 0.175 * (Math.floor((k - 1) / 5) % 5);
      const w = { x: b.x0 + (b.x1 - b.x0) * fx, y: b.y0 + (b.y1 - b.y0) * fy };
      // Another piece's tabs reach past its body: count them in.
      const covered = pieces.some((q, j) => j !== i && q.order >= pieces[i].order &&
        contains(grown(body(j), tab), w));
      if (!covered && onScreenAndFree(v.toScreen(w))) return w;
    }
    return null;
  };

  let anchor = 0;
  pieces.forEach((_, i) => { if (groupSize(i) > groupSize(anchor)) anchor = i; });
  const placed = groupSize(anchor) > 1;
  const halfPicture = { x: ((cols - 1) * cell.x) / 2, y: (-(rows - 1) * cell.y) / 2 };
  const centre = v.toWorld({ x: d.screen.width / 2, y: d.screen.height * 0.45 });
  const origin = placed
    ? { x: pieces[anchor].pos.x - offset(anchor).x, y: pieces[anchor].pos.y - offset(anchor).y }
    : { x: centre.x - halfPicture.x, y: centre.y - halfPicture.y };
  const h = pieces[0].half;
  const picture = grown(box(origin.x - h.x, origin.y - (rows - 1) * cell.y - h.y,
    origin.x + (cols - 1) * cell.x + h.x, origin.y + h.y), cell.x * 0.3);

  const freeSlot = () => {
    const lo = v.toWorld({ x: 0, y: 0 }), hi = v.toWorld({ x: d.screen.width, y: d.screen.height });
    for (let y = lo.y + h.y * 1.6; y < hi.y - h.y * 1.6; y += cell.y * 1.6)
      for (let x = lo.x + h.x * 1.6; x < hi.x - h.x * 1.6; x += cell.x * 1.6) {
        const b = box(x - h.x, y - h.y, x + h.x, y + h.y);
        if (overlaps(b, picture)) continue;
        if (pieces.some((_, j) => overlaps(grown(body(j), cell.x * 0.5), b))) continue;
        const corners = [{ x: b.x0, y: b.y0 }, { x: b.x1, y: b.y0 }, { x: b.x0, y: b.y1 }, { x: b.x1, y: b.y1 }];
        if (corners.every((c) => onScreenAndFree(v.toScreen(c)))) return { x, y };
      }
    return null;
  };
  const drags = [];
  const dragPiece = (i, target) => {
    const grab = pressPoint(i);
    if (!grab) return false;
    const delta = { x: target.x - pieces[i].pos.x, y: target.y - pieces[i].pos.y };
    const to = v.toScreen({ x: grab.x + delta.x, y: grab.y + delta.y });
    if (!onScreenAndFree(to)) return false;
    drags.push({ from: v.toScreen(grab), to });
    ++top;
    const g = find(i);
    pieces.forEach((p, j) => {
      if (find(j) === g) {
        p.pos = { x: p.pos.x + delta.x, y: p.pos.y + delta.y };
        p.order = top;
      }
    });
    return true;
  };
  const at = (i) => ({ x: origin.x + offset(i).x, y: origin.y + offset(i).y });

  // A loose piece buried under the growing picture: the picture moves off it
  // (up, down or sideways, by as few cells as uncover it, up to its own
  // size), and the next round goes on from there. A table full of pieces
  // leaves no free spot to move them aside before the picture grows.
  if (placed) {
    const groupBodies = pieces.map((_, j) => j).filter((j) => find(j) === find(anchor));
    const buriedPieces = pieces.map((_, i) => i).filter((i) => find(i) !== find(anchor) &&
      !pressPoint(i) && groupBodies.some((j) => overlaps(grown(body(j), tab), body(i))));
    if (buriedPieces.length) {
      const g = groupBodies.find((j) => pressPoint(j));
      const moves = [];
      for (let k = 1; k <= Math.max(rows, cols) + 1; ++k)
        moves.push({ x: 0, y: k * cell.y }, { x: 0, y: -k * cell.y }, { x: k * cell.x, y: 0 },
          { x: -k * cell.x, y: 0 });
      for (const m of g === undefined ? [] : moves) {
        const fits = groupBodies.every((j) => {
          const b = body(j);
          return onScreenAndFree(v.toScreen({ x: b.x0 + m.x, y: b.y0 + m.y })) &&
            onScreenAndFree(v.toScreen({ x: b.x1 + m.x, y: b.y1 + m.y }));
        });
        const moved = (j) => { const b = body(j); return box(b.x0 + m.x, b.y0 + m.y, b.x1 + m.x, b.y1 + m.y); };
        const uncovers = buriedPieces.some((i) =>
          !groupBodies.some((j) => overlaps(grown(moved(j), tab), body(i))));
        if (fits && uncovers &&
            dragPiece(g, { x: pieces[g].pos.x + m.x, y: pieces[g].pos.y + m.y })) return drags;
      }
    }
  }

  for (let i = 0; i < pieces.length && drags.length < maxDrags; ++i) {
    if (find(i) === find(anchor) || groupSize(i) > 1) continue;
    if (!overlaps(body(i), picture)) continue;
    const slot = freeSlot();
    if (slot) dragPiece(i, slot);
  }
  if (!placed && drags.length < maxDrags) dragPiece(anchor, at(anchor));
  let progress = true;
  while (progress && drags.length < maxDrags) {
    progress = false;
    for (let i = 0; i < pieces.length && drags.length < maxDrags; ++i) {
      if (find(i) === find(anchor)) continue;
      let next = false;
      for (let side = 0; side < 4; ++side) {
        const j = neighbour(i, side);
        if (j >= 0 && find(j) === find(anchor)) next = true;
      }
      if (!next || !dragPiece(i, at(i))) continue;
      unite(i, anchor);
      progress = true;
    }
  }
  return drags;
}
