// Where a drop lands on the board and the timeline: the first column whose
// horizontal extent holds the pointer, otherwise the droppable whose centre
// is nearest the dragged item's centre.
import { closestCenter, type CollisionDetection } from '@dnd-kit/core';

export function columnUnderPointer(isColumn: (id: string) => boolean): CollisionDetection {
  return (args) => {
    const pointer = args.pointerCoordinates;
    if (pointer) {
      for (const container of args.droppableContainers) {
        const id = String(container.id);
        const rect = args.droppableRects.get(container.id);
        if (isColumn(id) && rect && pointer.x >= rect.left && pointer.x <= rect.left + rect.width) return [{ id: container.id }];
      }
    }
    return closestCenter(args);
  };
}
